/*
 * Builds a read-only, sortable ranking table from a list of program scores and passes the user's
 * choices back through signals. Each score becomes one row. NumberCell cells sort by a number kept
 * in a data role instead of by their text. The rank cell of each row also carries that row's index
 * into the score list. Because sorting reorders rows, scoreIndexOfRow reads that index back from
 * column 0, which is how a double-click becomes loadRequested with the score's own index; the Save
 * report button only forwards its click.
 */
#include "gui/ScoringResultsDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "core/physics/TissueClasses.h"

namespace beamlab {
namespace {

// Data role holding the number a NumberCell sorts by.
constexpr int kSortKey = Qt::UserRole;
// Data role, set only on the rank cell of each row, holding that row's index into the score
// vector.
constexpr int kScoreIndex = Qt::UserRole + 1;

/// A cell that sorts by its number, not by its text.
class NumberCell : public QTableWidgetItem {
public:
    NumberCell(const QString& text, double key) : QTableWidgetItem(text) {
        setData(kSortKey, key);
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Compares the stored keys, so a cell showing "10" sorts after one showing "9" although it
    // comes first as text.
    bool operator<(const QTableWidgetItem& other) const override {
        return data(kSortKey).toDouble() < other.data(kSortKey).toDouble();
    }
};

// Plain text cells can be selected but not edited.
QTableWidgetItem* textCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

}  // namespace

ScoringResultsDlg::ScoringResultsDlg(const std::vector<scoring::ProgramScore>& scores,
                                     std::function<QString(TextId)> text, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ScoringResultsDlg"));
    setWindowTitle(text(TextId::RankingTitle));
    resize(1440, 360);

    // Column order is rank, participant, file, criteria met, margin, minutes, then one column per
    // region, then the error text; kFirstRegionColumn must equal the number of columns before the
    // regions.
    QStringList headers = {text(TextId::RankColumn),        text(TextId::ParticipantColumn),
                           text(TextId::ProgramFileColumn), text(TextId::CriteriaMetColumn),
                           text(TextId::MarginColumn),      text(TextId::MinutesColumn)};
    // Region captions are taken from TextId::RegionFirst onward, one per region in order, with the
    // unit appended.
    for (int r = 0; r < kRegionCount; ++r) headers << text(TextId::RegionFirst + r).trimmed() + QStringLiteral(" (Gy)");
    headers << text(TextId::ErrorColumn);
    constexpr int kFirstRegionColumn = 6;

    m_table = new QTableWidget(int(scores.size()), int(headers.size()), this);
    m_table->setObjectName(QStringLiteral("RankingGrid"));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    const QColor metColour(198, 239, 206), failedColour(255, 199, 206);
    // Rows are filled while sorting is still off, since with sorting on each setItem could move
    // the row being filled.
    for (int i = 0; i < int(scores.size()); ++i) {
        const scoring::ProgramScore& s = scores[std::size_t(i)];
        // Files that take no part in the ranking sort after every ranked one.
        const double rankKey = s.ranked() ? s.rank : std::numeric_limits<double>::max();
        // An unranked file shows an empty rank; with ranks 1 and 2 and one unranked file, the
        // ascending sort gives 1, 2, then the unranked row.
        auto* rank = new NumberCell(s.ranked() ? QString::number(s.rank) : QString(), rankKey);
        // Keeping row i's position in scores on its rank cell lets the index survive any later
        // sort.
        rank->setData(kScoreIndex, i);
        m_table->setItem(i, 0, rank);
        m_table->setItem(i, 1, textCell(QString::fromStdString(s.participant)));
        m_table->setItem(i, 2,
                         textCell(QString::fromStdString(s.file) +
                                  (s.counted && !s.file.empty() ? QStringLiteral(" *") : QString())));
        if (s.ran()) {
            m_table->setItem(i, 3, new NumberCell(QString::number(s.criteriaMet), s.criteriaMet));
            m_table->setItem(i, 4, new NumberCell(fixed(s.smallestRelativeMargin, 3), s.smallestRelativeMargin));
            m_table->setItem(i, 5, new NumberCell(QString::number(s.totalMinutes), s.totalMinutes));
            for (int r = 0; r < kRegionCount; ++r) {
                const CriterionVerdict& v = s.verdicts[std::size_t(r)];
                // An empty verdict shows no text, colour or tooltip, yet still sorts by its value;
                // a filled one is green when met, red otherwise, with its margin in Gy as tooltip.
                auto* cell = new NumberCell(v.empty ? QString() : fixed(v.value, 3), v.value);
                if (!v.empty) {
                    cell->setBackground(v.met ? metColour : failedColour);
                    cell->setToolTip(fixed(v.margin, 3) + QStringLiteral(" Gy"));
                }
                m_table->setItem(i, kFirstRegionColumn + r, cell);
            }
        } else {
            // A program that did not run gets blank cells keyed -1 in every numeric column, so an
            // ascending sort of any of them puts those rows first.
            for (int c = 3; c < kFirstRegionColumn + kRegionCount; ++c) m_table->setItem(i, c, new NumberCell({}, -1));
        }
        m_table->setItem(i, kFirstRegionColumn + kRegionCount, textCell(QString::fromStdString(s.error)));
    }
    m_table->setSortingEnabled(true);
    // Rows start in ascending rank order.
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->resizeColumnsToContents();
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // A row without a rank cell yields -1, and then no load is requested.
        if (const int index = scoreIndexOfRow(row); index >= 0) emit loadRequested(index);
    });

    auto* hint = new QLabel(text(TextId::RankingHint), this);
    auto* save = new QPushButton(text(TextId::SaveReport), this);
    save->setObjectName(QStringLiteral("SaveReportButton"));
    connect(save, &QPushButton::clicked, this, &ScoringResultsDlg::saveReportRequested);
    auto* close = new QPushButton(text(TextId::Close), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    // Close rejects the dialog.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    // Stretch 1 gives the hint all free width and pushes both buttons to the right.
    buttons->addWidget(hint, 1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
}

// Example: with scores ranked 2 and 1, after the rank sort row 0 shows scores[1], so
// scoreIndexOfRow(0) returns 1.
int ScoringResultsDlg::scoreIndexOfRow(int row) const {
    const QTableWidgetItem* first = m_table->item(row, 0);
    return first ? first->data(kScoreIndex).toInt() : -1;
}

}  // namespace beamlab
