#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "core/data/TextId.h"
#include "core/scoring/ProgramScore.h"

class QPushButton;
class QTableWidget;

namespace beamlab {

/// The ranking of a scored competition: one row per program file, sortable by any column. A
/// double-click on a row asks for its program to be loaded; "Save report…" asks for the files.
class ScoringResultsDlg : public QDialog {
    Q_OBJECT
public:
    ScoringResultsDlg(const std::vector<scoring::ProgramScore>& scores, std::function<QString(TextId)> text,
                      QWidget* parent);

    QTableWidget* table() const { return m_table; }
    /// The index into the scores of the row shown at `row` (the table may be sorted).
    int scoreIndexOfRow(int row) const;

signals:
    void loadRequested(int scoreIndex);
    void saveReportRequested();

private:
    QTableWidget* m_table = nullptr;
};

}  // namespace beamlab
