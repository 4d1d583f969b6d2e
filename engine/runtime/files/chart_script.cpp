// The chart commands of a saved script, run against a chart: "set",
// "rulix delete", "rulix insert" and "rulix project"; "print" lines are
// passed over. This is the subset the script writer produces, so a saved
// script rebuilds the chart's streams and key names.
//
//   set V = W                      V takes W's sync (^left, ^right, ^_stream)
//   rulix delete S A...B           deletes what lies between A and B in S
//   rulix delete S A               takes A out of S (boundaries stay)
//   rulix insert [%S t ... !V ] A...B
//                                  replaces A..B in S by the tokens; with B
//                                  left out, the tokens go right of A and end
//                                  at a new sync. "!V" binds V to the sync
//                                  reached at that point of the sequence.
//   rulix project S1,S2 (.1) V     projects V's sync into each Si directly
//                                  right of ^_Si
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include <rulix/chart_text.h>

namespace {

struct Item {
    std::string text;
    bool quoted;
};

bool lexLine(const std::string &line, std::vector<Item> *items, std::string *err) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            i++;
            continue;
        }
        Item it{"", false};
        if (line[i] == '\'') {
            it.quoted = true;
            i++;
            for (;;) {
                if (i >= line.size()) {
                    *err = "unterminated quote";
                    return false;
                }
                char c = line[i++];
                if (c == '\'') break;
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
                }
                it.text += c;
            }
        } else if (line[i] == '"') {
            size_t j = line.find('"', i + 1);
            while (j != std::string::npos && line[j - 1] == '\\') j = line.find('"', j + 1);
            if (j == std::string::npos) {
                *err = "unterminated string";
                return false;
            }
            it.text = line.substr(i, j - i + 1);
            i = j + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                it.text += line[i++];
        }
        items->push_back(it);
    }
    return true;
}

int streamByName(Rulix_This_Struct *self, const std::string &name) {
    for (int s = 0; s < rxN(self); s++)
        if (name == streamName(s)) return s;
    return -1;
}

struct Runner {
    Rulix_This_Struct *self;
    std::map<std::string, RObj> vars;
    std::string err;

    RObj var(const std::string &name) {
        if (name == "^left") return self->chart->left_boundary;
        if (name == "^right") return self->chart->right_boundary;
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second;
    }
    bool fail(const std::string &msg) {
        err = msg;
        return false;
    }
    // After a deletion: a variable that named a sync the chart no longer
    // holds is forgotten (a later use is an unknown variable), so that no
    // command follows it into freed memory.
    bool forgetFreed() {
        int n = mapsyncs(self, self->chart->left_boundary);
        if (n < 0) return fail("no room to check the variables");
        std::unordered_set<RObj> live(self->chart->map_table, self->chart->map_table + n);
        for (auto v = vars.begin(); v != vars.end();)
            v = live.count(v->second) ? std::next(v) : vars.erase(v);
        return true;
    }

    // "A...B" or "A..."
    bool range(const std::string &text, RObj *a, RObj *b) {
        size_t dots = text.find("...");
        if (dots == std::string::npos) return false;
        *a = var(text.substr(0, dots));
        std::string rest = text.substr(dots + 3);
        *b = rest.empty() ? nullptr : var(rest);
        return *a && (rest.empty() || *b);
    }

    bool doSet(const std::vector<Item> &it) {
        if (it.size() != 4 || it[2].text != "=") return fail("bad set");
        RObj x = var(it[3].text);
        if (!x) return fail("unknown variable " + it[3].text);
        vars[it[1].text] = x;
        return true;
    }

    bool doDelete(const std::vector<Item> &it) {
        if (it.size() != 4) return fail("bad delete");
        int s = streamByName(self, it[2].text);
        if (s < 0) return fail("unknown stream " + it[2].text);
        RObj a, b;
        if (range(it[3].text, &a, &b)) {
            if (!b || !rxMember(self, a, s) || !rxMember(self, b, s) ||
                (a != b && !visleft(self, a, b)))
                return fail("bad delete range");
            if (a != b) vdel_2pt(self, s, a, b);
            return forgetFreed();
        }
        RObj x = var(it[3].text);
        if (!x) return fail("unknown variable " + it[3].text);
        if (x != self->chart->left_boundary && x != self->chart->right_boundary)
            vdel_1pt(self, s, x);
        return forgetFreed();
    }

    bool doInsert(const std::vector<Item> &it) {
        if (it.size() < 5 || it[2].text.size() < 3 || it[2].text.compare(0, 2, "[%") != 0)
            return fail("bad insert");
        int s = streamByName(self, it[2].text.substr(2));
        if (s < 0) return fail("unknown stream " + it[2].text.substr(2));
        size_t close = 3;
        while (close < it.size() && !(it[close].text == "]" && !it[close].quoted)) close++;
        if (close + 1 >= it.size()) return fail("bad insert");
        RObj a, b;
        // The range runs left to right inside the chart (a binding may name
        // the right boundary, which nothing can follow).
        if (!range(it[close + 1].text, &a, &b) || !rxMember(self, a, s) ||
            (b && !rxMember(self, b, s)) || a == self->chart->right_boundary ||
            (b && !visleft(self, a, b)))
            return fail("bad insert range");
        // The elements: tokens and bindings.
        struct El {
            bool bind;
            std::string name;
            unsigned char key[8];
        };
        std::vector<El> els;
        int tokens = 0;
        for (size_t k = 3; k < close; k++) {
            El e{false, "", {0}};
            if (!it[k].quoted && !it[k].text.empty() && it[k].text[0] == '!') {
                e.bind = true;
                e.name = it[k].text.substr(1);
            } else {
                if (!rulixNameToKey(
                        s, it[k].text.c_str(), static_cast<int>(it[k].text.size()), e.key))
                    return fail("\"" + it[k].text + "\" is not a token name in stream " +
                                streamName(s));
                tokens++;
            }
            els.push_back(e);
        }
        RObj end = b;
        if (!end) {
            end = vins_sync(self, s, a, rxRightOf(self, a, s));
            if (!end) return fail("no room for a sync");
        } else if (a != end && !(rxRightOf(self, a, s) == end)) {
            vdel_2pt(self, s, a, end);
            if (!forgetFreed()) return false;
        }
        RObj cur = a;
        int left = tokens;
        for (const El &e : els) {
            if (e.bind) {
                // A binding with no token after it names the end of the insertion.
                vars[e.name] = left > 0 ? cur : end;
                continue;
            }
            RObj right = end;
            if (--left > 0) {
                right = vins_sync(self, s, cur, rxRightOf(self, cur, s));
                if (!right) return fail("no room for a sync");
            }
            TokenValue tv{e.key, STMTYP(s), 1};
            if (!vins_tok(self, s, cur, right, &tv)) return fail("no room for a token");
            cur = right;
        }
        return true;
    }

    bool doProject(const std::vector<Item> &it) {
        if (it.size() != 5) return fail("bad project");
        RObj x = var(it[4].text);
        if (!x) return fail("unknown variable " + it[4].text);
        std::string list = it[2].text;
        size_t pos = 0;
        while (pos <= list.size()) {
            size_t comma = list.find(',', pos);
            std::string name =
                list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            int s = streamByName(self, name);
            if (s < 0) return fail("unknown stream " + name);
            RObj at = var("^_" + name);
            if (!at || !rxMember(self, at, s)) return fail("no current sync in " + name);
            if (!vproj_r(self, x, at, s)) return fail("projection into " + name + " failed");
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        return true;
    }

    bool line(const std::string &text) {
        std::vector<Item> it;
        if (!lexLine(text, &it, &err)) return false;
        if (it.empty() || it[0].text == "print") return true;
        if (it[0].text == "set") return doSet(it);
        if (it[0].text == "rulix" && it.size() > 1) {
            if (it[1].text == "delete") return doDelete(it);
            if (it[1].text == "insert") return doInsert(it);
            if (it[1].text == "project") return doProject(it);
        }
        return fail("unknown command");
    }
};

}  // namespace

int rulixRunChartScript(Rulix_This_Struct *self, const char *script, char *err, int err_size) {
    if (err && err_size > 0) err[0] = 0;
    if (!self || !script) return 0;
    Runner run{self, {}, {}};
    const char *p = script;
    int number = 0;
    while (*p) {
        const char *nl = std::strchr(p, '\n');
        std::string text = nl ? std::string(p, nl - p) : std::string(p);
        number++;
        bool ok;
        try {
            ok = run.line(text);
        } catch (const RulixError &e) {
            run.err = e.what();
            ok = false;
        }
        if (!ok) {
            if (err && err_size > 0)
                std::snprintf(err, err_size, "line %d: %s", number, run.err.c_str());
            return 0;
        }
        if (!nl) break;
        p = nl + 1;
    }
    return 1;
}
