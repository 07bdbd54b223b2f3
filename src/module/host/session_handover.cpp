#include "session_handover.h"

#include "platform/db/query.h"

namespace module {

namespace {

std::string RemoveAll(std::string text, const std::string& what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

} // namespace

std::string LerParametrosSessao() {
    db::Query q("Data_Base");
    // LIKE compares with case on both engines; "*" is an ordinary character, "%" any tail.
    q.SetSQL("select * from orbis.orbis_session where name like '*BDE*%' order by n_value");
    q.Open();
    std::string text;
    for (q.First(); !q.Eof(); q.Next())
        text += RemoveAll(q.FieldByName("name").AsString(), "*BDE*") + "=" +
                q.FieldByName("c_value").AsString() + "\r\n";
    // Also removes rows written after the read: the hand-over is consumed as a whole.
    q.SetSQL("delete from orbis.orbis_session where name like '*BDE*%'");
    q.ExecSQL();
    return text;
}

} // namespace module
