#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace report {
class ReportViewer;
}

namespace report_windows {

// The preview's find bar: a strip over the pages with the text to find, the place among the
// occurrences ("2 de 7"), previous and next, and a close button. Typing marks the occurrences on the
// shown page; Enter and the next button go from one to the next across pages, Shift+Enter and the
// previous button back.
class PreviewFindBar : public QFrame {
    Q_OBJECT
public:
    PreviewFindBar(QWidget* parent, report::ReportViewer* viewer);

    // Shows the bar with the focus in the text, ready to type over what it holds.
    void Open();
    // Hides the bar and forgets the search's marks.
    void Close();
    void FindNext();
    void FindPrevious();

    QLabel* L_Localizar;
    QLineEdit* E_Localizar;
    QToolButton* B_Anterior;
    QToolButton* B_Proxima;
    QLabel* L_Ocorrencias;
    QToolButton* B_Fechar;

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search();
    void ShowPlace();

    report::ReportViewer* viewer_;
};

} // namespace report_windows
