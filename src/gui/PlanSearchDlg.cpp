/*
 * Lets the user set the bounds of a plan search: a step limit, a time limit in whole seconds and
 * which of the three beam kinds may be used. The controls start from the given options. options()
 * writes the edited values onto a base supplied by the caller, so options this dialog does not
 * show pass through unchanged.
 */
#include "gui/PlanSearchDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

namespace beamlab {

PlanSearchDlg::PlanSearchDlg(const planning::PlanOptions& start, std::function<QString(TextId)> text, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PlanSearchDlg"));
    setWindowTitle(text(TextId::PlanSearchTitle));

    m_steps = new QSpinBox(this);
    m_steps->setObjectName(QStringLiteral("MaxStepsBox"));
    // QSpinBox clamps a start value outside 1..100 into the range.
    m_steps->setRange(1, 100);
    m_steps->setValue(start.maxSteps);
    m_seconds = new QSpinBox(this);
    m_seconds->setObjectName(QStringLiteral("SecondsBox"));
    m_seconds->setRange(1, 3600);
    // The start time is rounded to whole seconds (std::lround, halves away from zero, so 2.5 gives
    // 3) and then clamped to 1..3600.
    m_seconds->setValue(int(std::lround(start.seconds)));
    auto* kinds = new QHBoxLayout;
    const char* names[] = {"Beam6MV", "Beam15MV", "BeamProton"};
    for (int k = 0; k < 3; ++k) {
        // The beam text ids follow BeamXray6 in index order, so box k matches beamKinds[k].
        m_kinds[std::size_t(k)] = new QCheckBox(text(TextId::BeamXray6 + k), this);
        m_kinds[std::size_t(k)]->setObjectName(QString::fromLatin1(names[k]));
        m_kinds[std::size_t(k)]->setChecked(start.beamKinds[std::size_t(k)]);
        kinds->addWidget(m_kinds[std::size_t(k)]);
    }

    auto* ok = new QPushButton(text(TextId::Ok), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(text(TextId::Cancel), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A search needs at least one beam kind.
    auto needKind = [this, ok] {
        ok->setEnabled(m_kinds[0]->isChecked() || m_kinds[1]->isChecked() || m_kinds[2]->isChecked());
    };
    for (QCheckBox* box : m_kinds) connect(box, &QCheckBox::toggled, this, needKind);
    // Called once at construction, so OK starts disabled when the start options allow no beam
    // kind.
    needKind();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* form = new QFormLayout(this);
    form->addRow(text(TextId::MaxStepsLabel), m_steps);
    form->addRow(text(TextId::BeamKindsLabel), kinds);
    form->addRow(text(TextId::SearchTimeLabel), m_seconds);
    form->addRow(buttons);
}

planning::PlanOptions PlanSearchDlg::options(planning::PlanOptions base) const {
    base.maxSteps = m_steps->value();
    // The whole-second value replaces the base's time, so a fractional start time comes back
    // rounded.
    base.seconds = m_seconds->value();
    for (int k = 0; k < 3; ++k) base.beamKinds[std::size_t(k)] = m_kinds[std::size_t(k)]->isChecked();
    return base;
}

}  // namespace beamlab
