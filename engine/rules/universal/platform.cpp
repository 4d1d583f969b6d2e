// Platform procedures: the engine's logical files at start and end, the
// flush of pending input, the prompt hook and the phone placements of a
// synthesis range.
#include <cstring>

#include <klatt/rule_calls.h>
#include <mandarin/engine_calls.h>
#include <mandarin/engine_link.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_logio.h>

#include "rule_support.h"

using namespace univ;

// Fails only when initializeIO does; a logical file that cannot be opened raises a rule error
// instead.
int init_platform(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        if (initializeIO(self) != 0) return false;
        turnLazyWriteOn(self);
        VarStruct count{}, inp{}, cc{};
        setShort(count, 2);
        setShort(inp, stm::inp);
        setShort(cc, stm::char_count);
        // The count of 2 covers inp and char_count and must change together with the list.
        setNonSequential(self, &count, &inp, &cc, static_cast<VarStruct *>(nullptr));
        auto open = [&](const char *name, bool input) {
            int lf = vffind_lf(self, name);
            // A negative index means the name is unknown and is caught before either open call.
            // Those calls report failure with 0, unlike initializeIO, where 0 is success.
            if (lf < 0 || (input ? open_input(self, lf) : open_output(self, lf)) == 0)
                rulixRaiseError(self, "a logical file of the engine cannot be opened");
        };
        open("wordsin", true);
        // The host escapes one byte at a time on the input link.
        vfset_literal_escapes(self, vffind_lf(self, "wordsin"), 1);
        open("sprout", false);
        open("errorout", false);
        open("consprout", false);
        return true;
    });
}

int close_platform(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        closeIO(self);
        return true;
    });
}

// Drops the rest of the current input line and leaves input_char as if an end of line had just
// been read.
int read_end(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) {
        RuleGlobals &g = G(self);
        int lf = vffind_lf(self, "wordsin");
        g.input_char.var.kind = stm::inp;
        // Only the current line: what the link still holds stays for later.
        if (lf >= 0) {
            DynaBuf *line = logicalFileInputBuffer(self, lf);
            while (line && line->cursor < line->length && !atInputEnd(self, lf)) {
                // A newline that is the line's last byte is stepped over without a read. For
                // "ab\n", of length 3, the test holds at cursor 2 and the cursor becomes 3, which
                // ends the loop.
                if (line->cursor + 1 == line->length && line->text[line->cursor] == '\n') {
                    line->cursor = line->length;
                    break;
                }
                // A failed read must leave the loop, since the cursor may not have moved.
                if (read_tvar(self, lf, &g.input_char.var) != 0) break;
            }
        }
        // A character held back for the next read was of that line too.
        setShort(g.char_pushed_back, 0);
        // Overwrites the last character drained above, so that it is not taken for pending input.
        uint8_t eol = val::inp_name::end_of_line;
        vinitflds(self, stm::inp, rxTokenVarArea(&g.input_char.var), &eol);
        return true;
    });
}

// read_end comes last, so the end of line it puts in input_char and the cleared push-back are what
// the next read starts from.
int RulixProc_flush(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run_through(
        rk::action(step(init_rulix), rk::put_i(&G(self).input_char_count, 0), step(read_end)));
}

// Prints nothing and succeeds.
int print_prompt(Rulix_This_Struct *self) {
    return body(self, [&](rk::Proc &) { return true; });
}

int PhonemeIndex(Rulix_This_Struct *self, V *from_arg, V *to_arg) {
    rk::Proc p(self, {});
    rk::Ptr from(p, from_arg), to(p, to_arg);
    rk::Token phone(p, stm::phone), text(p, stm::inp);
    return p.run(rk::action(
        rk::when([&] {
            RuleGlobals &g = G(self);
            VarStruct rate{}, time{};
            setShort(rate, rulixGetField(stm::klatt, fld::klatt::sr,
                                         rxTokenVarArea(&g.voice_settings.var)));
            setShort(time, 0);
            RObj x = from.sync();
            // Stays null when from is not a position of the phone stream.
            RObj r = x && rxMember(self, x, stm::phone) ? rxRightOf(self, x, stm::phone) : nullptr;
            // A sync here means no phone starts at from, so there are no fields to copy;
            // placePhoneme is called all the same.
            if (r && !rxIsSync(r))
                std::memcpy(phone.area(), TFLDS(r), vstmtbl[stm::phone].token_size);
            callService(self, svc::placePhoneme, {phone.v(), &time, &rate});
            // Only the range that reaches the chart's end sends the closing text mark; earlier
            // ranges place just their phone.
            if (to.sync() == ptrOf(g.chart_end)) {
                uint8_t mark = val::inp_name::phone_text_end;
                vinitflds(self, stm::inp, text.area(), &mark);
                callService(self, svc::placePhonemeText, {text.v(), &time, &rate});
            }
            return true;
        }),
        rk::succeed()));
}
