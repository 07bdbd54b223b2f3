/*
 * Keeps the statement as lines and derives its parameters from them lazily. Every change of text
 * ends in the SetSQL that takes lines, which closes the query and drops the parameters. The next
 * lookup joins the lines through Text, parses them and fills params_, which later lookups reuse
 * until the text changes again.
 */
#include "query.h"

#include <unordered_map>

#include "error.h"
#include "sql_tokenizer.h"

// A query's statement: its lines as the caller writes them, and the named parameters they hold, whose
// values survive a new text that names them again.

namespace db {

void Query::SetSQL(std::vector<std::string> lines) {
    Close();
    sql_ = std::move(lines);
    paramsParsed_ = false;
    params_.clear();
}

// Splits at each newline and drops one carriage return before it: "a\r\nb\n" gives "a", "b" and an
// empty last line, and an empty text gives one empty line.
void Query::SetSQL(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    SetSQL(std::move(lines));
}

// Goes through SetSQL, so parameter values set before a line is added are lost; add the lines
// first.
void Query::AddSQL(std::string line) {
    std::vector<std::string> lines = sql_;
    lines.push_back(std::move(line));
    SetSQL(std::move(lines));
}

void Query::ClearSQL() {
    SetSQL(std::vector<std::string>{});
}

std::string Query::Text() const {
    std::string text;
    for (std::size_t i = 0; i < sql_.size(); ++i) {
        if (i)
            text += '\n';
        text += sql_[i];
    }
    return text;
}

void Query::ParseParams() {
    if (paramsParsed_)
        return;
    std::unordered_map<std::string, const Param*> old;
    for (const Param& p : params_)
        old.emplace(ToLowerAscii(p.Name()), &p);
    std::vector<Param> fresh;
    for (const std::string& name : ParseStatement(Text()).names) {
        Param p(name);
        if (auto it = old.find(name); it != old.end())
            p.SetValue(it->second->GetValue());
        fresh.push_back(std::move(p));
    }
    params_ = std::move(fresh);
    paramsParsed_ = true;
}

std::vector<Param>& Query::Params() {
    ParseParams();
    return params_;
}

Param* Query::FindParam(const std::string& name) {
    ParseParams();
    for (Param& p : params_)
        if (EqualsNoCase(p.Name(), name))
            return &p;
    return nullptr;
}

// The reference points into params_ and dangles once the text changes.
Param& Query::ParamByName(const std::string& name) {
    ParseParams();
    if (Param* p = FindParam(name))
        return *p;
    throw Error("Parameter '" + name + "' not found");
}

// Doesn't parse: after a change of text it returns nothing until a lookup has filled params_.
std::vector<Value> Query::OrderedValues() const {
    std::vector<Value> values;
    for (const Param& p : params_)
        values.push_back(p.GetValue());
    return values;
}

} // namespace db
