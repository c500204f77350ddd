// The call journal behind gdi::Recorder.
#include <cstdio>

#include "table.h"

namespace gdi::detail {

struct Journal {
    std::vector<Call> calls;
};

Journal *recording = nullptr;

// Must be called only while recording is set, as it is used unchecked. The reference lets the
// caller add texts or points, and holds only until the next call is recorded, since the vector may
// then move its entries.
Call &record(HDC dc, const char *routine, std::initializer_list<int64_t> args, int64_t result) {
    Call c;
    c.dc = dc;
    c.routine = routine;
    c.args.assign(args.begin(), args.end());
    c.result = result;
    recording->calls.push_back(std::move(c));
    return recording->calls.back();
}

// Copies the values of the selected objects and not just their handles, so the journal stays true
// after they are deleted. An unknown context leaves the call as it was.
void fill_state(Call &call, HDC dc) {
    Table &t = Table::get();
    Context *c = t.dc(dc);
    if (!c) return;
    if (Object *p = t.find(c->pen, Kind::Pen)) call.pen = PenState{c->pen, p->pen.style, p->pen.width, p->pen.colour};
    if (Object *b = t.find(c->brush, Kind::Brush)) call.brush = BrushState{c->brush, b->brush.style, b->brush.colour};
    if (Object *f = t.find(c->font, Kind::Font))
        call.font = FontState{c->font, f->font->height, f->font->weight, f->font->italic, f->font->face};
}

}  // namespace gdi::detail

namespace gdi {

using namespace detail;

// Recorders nest: the newest takes the calls and the one before it resumes when it ends. They must
// therefore be destroyed in reverse order of creation.
Recorder::Recorder() : journal_(new Journal), outer_(recording) { recording = journal_; }

Recorder::~Recorder() {
    recording = outer_;
    delete journal_;
}

const std::vector<Call> &Recorder::calls() const { return journal_->calls; }

std::vector<Call> Recorder::calls_on(HDC dc) const {
    std::vector<Call> out;
    for (const Call &c : journal_->calls)
        if (c.dc == dc) out.push_back(c);
    return out;
}

std::vector<std::string> Recorder::describe_all() const {
    std::vector<std::string> out;
    for (const Call &c : journal_->calls) out.push_back(describe(c));
    return out;
}

void Recorder::clear() { journal_->calls.clear(); }

// Points come first, closed by a semicolon, then numbers, then quoted texts, as in
// Name((1,2),(3,4);5,"text"). The context and the result are not part of the text.
std::string describe(const Call &call) {
    std::string s = call.routine + "(";
    bool first = true;
    auto sep = [&] {
        if (!first) s += ",";
        first = false;
    };
    for (const POINT &p : call.points) {
        sep();
        s += '(';
        s += std::to_string(p.x);
        s += ',';
        s += std::to_string(p.y);
        s += ')';
    }
    if (!call.points.empty()) {
        s += ";";
        first = true;
    }
    for (int64_t a : call.args) {
        sep();
        s += std::to_string(a);
    }
    for (const std::string &t : call.texts) {
        sep();
        s += "\"" + t + "\"";
    }
    return s + ")";
}

}  // namespace gdi
