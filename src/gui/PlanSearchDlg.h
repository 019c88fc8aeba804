#pragma once
#include <QDialog>
#include <array>
#include <functional>

#include "core/data/TextId.h"
#include "core/planning/PlanOptions.h"

class QCheckBox;
class QSpinBox;

namespace beamlab {

/// What the plan search may use: the step limit, the beam kinds and the time it may take.
class PlanSearchDlg : public QDialog {
    Q_OBJECT
public:
    PlanSearchDlg(const planning::PlanOptions& start, std::function<QString(TextId)> text, QWidget* parent);

    /// The options with the dialog's choices put in.
    planning::PlanOptions options(planning::PlanOptions base) const;

private:
    QSpinBox* m_steps = nullptr;
    QSpinBox* m_seconds = nullptr;
    std::array<QCheckBox*, 3> m_kinds{};
};

}  // namespace beamlab
