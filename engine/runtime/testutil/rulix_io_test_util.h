// Test helpers: a chart instance with logical files, and logical files on
// text buffers for input and output.
#ifndef RULIX_IO_TEST_UTIL_H
#define RULIX_IO_TEST_UTIL_H

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <rulix/rulix_logio.h>
#include "chart_test_util.h"

// Backs logical files with text buffers in memory, so that a test hands in its input as a string
// and reads output back as one. Construction sets up the logical files on the chart's instance,
// then routes their errors into a list of messages. input() and output() bind a named logical file
// to a buffer, open it and answer its number for later reads or writes. The buffers belong to this
// object and live until its destruction.
struct IoChart : TestChart {
    // The error callback gets no IoChart, so the messages sit in one list per thread. Constructing
    // another IoChart on that thread empties it for both.
    static std::vector<std::string> &reports() {
        static thread_local std::vector<std::string> r;
        return r;
    }
    static int record(Rulix_This_Struct *, const char *label, const char *format, ...) {
        // A longer message is cut to 599 characters and its terminator.
        char msg[600];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(msg, sizeof msg, format, ap);
        va_end(ap);
        reports().push_back(std::string(label) + ": " + msg);
        return 7;  // what a failing operation answers through the callback
    }
    std::vector<DynaBuf *> bufs;
    explicit IoChart(int nonseq = 1) : TestChart(nonseq) {
        reports().clear();
        EXPECT_EQ(logio_new(rx), 0);
        EXPECT_EQ(rulixLogioStart(rx, kRulixProgramFiles, kRulixProgramFileCount, 4), 1);
        // Set last, so errors raised during the start above do not reach the list.
        rxLogio(rx)->error = record;
    }
    ~IoChart() {
        // The logical files refer to the buffers, so they go first; the base destructor deletes
        // the instance after this body.
        logio_delete(rx);
        for (DynaBuf *b : bufs) dynaBufDelete(b);
    }
    DynaBuf *buffer(const char *text = "") {
        DynaBuf *b = dynaBufNew(64);
        dynaBufAddString(b, text, 1);
        bufs.push_back(b);
        return b;
    }
    // A logical file reading from a text buffer holding text.
    int input(const char *name, const std::string &text) {
        DynaBuf *b = dynaBufNew(64);
        // Added one character at a time, so that zero bytes in text reach the buffer too.
        for (char c : text) dynaBufAddChar(b, c, 1);
        bufs.push_back(b);
        int lf = vffind_lf(rx, name);
        if (lf < 0) lf = addLogicalFile(rx, name);
        EXPECT_EQ(logicalFileAddPhysical(rx, lf, name, &dynaBufFileClass_glob, b, LF_MODE_INPUT),
                  1);
        EXPECT_EQ(logicalFileOpen(rx, name, LF_MODE_INPUT), 1);
        return lf;
    }
    // A logical file writing into a text buffer; *out receives the buffer.
    int output(const char *name, DynaBuf **out) {
        int lf = vffind_lf(rx, name);
        std::string phys0 = std::string(name) + ".buf";
        if (lf >= 0) {
            // A second call with the same name finds the first call's buffer: "out" is looked up
            // as "out.buf". It is emptied and shared, so text from the earlier call is lost and
            // the file is not opened again.
            if (OutputFileRecord *f = findOutputFile(rx, phys0.c_str())) {
                *out = static_cast<DynaBuf *>(f->cls.handle);
                dynaBufReset(*out);
                return lf;
            }
        }
        DynaBuf *b = buffer();
        if (lf < 0) lf = addLogicalFile(rx, name);
        std::string phys = std::string(name) + ".buf";
        EXPECT_EQ(
            logicalFileAddPhysical(rx, lf, phys.c_str(), &dynaBufFileClass_glob, b, LF_MODE_OUTPUT),
            1);
        EXPECT_EQ(logicalFileOpen(rx, name, LF_MODE_OUTPUT), 1);
        *out = b;
        return lf;
    }
    static std::string str(DynaBuf *b) { return std::string(b->text, b->length); }
};

#endif
