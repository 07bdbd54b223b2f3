#include "income_statement_window.h"

#include <QDateTime>

#include "module/session/context_routines.h"
#include "platform/db/value.h"
#include "platform/ui/message_dialogs.h"

namespace reports {

QPointer<TF_RDemonstrativoResultadoExercicio> F_RDemonstrativoResultadoExercicio;

namespace {

double SystemNow() {
    QDateTime now = QDateTime::currentDateTime();
    QDate d = now.date();
    QTime t = now.time();
    return db::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()).days;
}

} // namespace

std::function<double()> TF_RDemonstrativoResultadoExercicio::LocalNow = SystemNow;
std::function<double()> TF_RDemonstrativoResultadoExercicio::ServerNow = [] {
    return session::DataHoraServidor().days;
};

bool ClocksTooFarApart(double server, double local) {
    return server - 0.125 > local || server + 0.125 < local;
}

TF_RDemonstrativoResultadoExercicio::TF_RDemonstrativoResultadoExercicio(QWidget* owner)
    : QDialog(owner, Qt::Window) {
    setObjectName("F_RDemonstrativoResultadoExercicio");
    setWindowTitle("Demonstrativo do Resultado do Exercício");
    resize(622, 198);
}

TF_RDemonstrativoResultadoExercicio::~TF_RDemonstrativoResultadoExercicio() = default;

void TF_RDemonstrativoResultadoExercicio::Executar(bool modal) {
    double server = ServerNow();
    double local = LocalNow();
    if (!modal) {
        show();
        return;
    }
    // The window goes whatever happens while it runs.
    struct FreeOnExit {
        TF_RDemonstrativoResultadoExercicio* window;
        ~FreeOnExit() { delete window; }
    } freeOnExit{this};
    if (ClocksTooFarApart(server, local)) {
        ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.",
                       ui::MessageType::Warning, QMessageBox::Ok);
        return;
    }
    exec();
}

} // namespace reports
