#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

namespace reports {

// Parameter window of the income statement report.
class TF_RDemonstrativoResultadoExercicio : public QDialog {
    Q_OBJECT
public:
    explicit TF_RDemonstrativoResultadoExercicio(QWidget* owner);
    ~TF_RDemonstrativoResultadoExercicio() override;

    // Modal: clock check, modal run, then the window frees itself. Modeless: shown and left open.
    void Executar(bool modal);

    // The clocks compared before a modal run (days since 1899-12-30, time as the fraction); the server's
    // is the database session's. Tests replace them.
    static std::function<double()> LocalNow;
    static std::function<double()> ServerNow;
};

extern QPointer<TF_RDemonstrativoResultadoExercicio> F_RDemonstrativoResultadoExercicio;

// True when the server and local clocks differ by more than three hours (0.125 day).
bool ClocksTooFarApart(double server, double local);

} // namespace reports
