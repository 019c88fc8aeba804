#pragma once
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace beamlab {

class TextTable;

/// The language choice at start-up. Its own texts are fixed English texts: no table is loaded
/// while it is shown. OK loads the chosen table into `texts`.
class LanguageDlg : public QDialog {
    Q_OBJECT
public:
    explicit LanguageDlg(TextTable& texts, QWidget* parent = nullptr);

    /// The selected item: 0 "Magyar", 1 "English".
    int languageIndex() const;

    /// OK: loads the chosen table, then closes with the result OK.
    void acceptChoice();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitToFrame();

    TextTable& m_texts;
    QLabel* m_prompt;
    QFrame* m_frame;
    QComboBox* m_languageBox;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};

}  // namespace beamlab
