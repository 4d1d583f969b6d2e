// sd_ulx's module: one libulx instance driven from the thread that runs the
// loop. Commands come from the parser, replies and events go to one file
// descriptor (the server's pipe). The instance's callbacks run only inside
// pump() (libulx delivers them in the polling call), so the events they
// write are in order with the replies, and a STOP handled between two
// polls leaves no audio after 703.
#ifndef SPEECHD_MODULE_H
#define SPEECHD_MODULE_H

#include <stdint.h>

#include <string>
#include <vector>

#include <ulx.h>

#include "config.h"
#include "protocol.h"

namespace sdulx {

class Module {
public:
    Module(int out, const Config &config);
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    // Bytes from the server; false once QUIT was handled.
    bool input(const char *bytes, size_t n);
    // Standard input ended: stops speaking; nothing more is written.
    void inputClosed();
    // One poll of the instance while a message is spoken (callbacks,
    // then the final event when it has ended).
    void pump();
    bool speaking() const { return state_ != State::idle; }
    // The output could not be written (the server is gone).
    bool broken() const { return broken_; }

private:
    enum class State { idle, speaking, pausing };
    void handle(const Event &e);
    void startBlock(const Event &e);
    void finishBlock(const Event &e);
    bool init(std::string *error);
    void listVoices();
    bool applyVoice();
    // One SSML document of a message, spelt (text mode 2) or read.
    struct Part {
        std::string ssml;
        bool spell;
    };
    void speak(const std::vector<Part> &parts);
    std::string ssmlOfMessage(const std::string &text) const;
    void addSpelt(const std::string &character, std::vector<Part> *parts) const;
    void stop();
    void finish(const char *event);
    void write(const std::string &s);
    void log(int level, const std::string &what);
    // Every command and final event logged: LOGLEVEL 5 or SD_ULX_TRACE.
    bool trace() const { return traceAll_ || logLevel_ >= 5; }
    static int32_t callback(ULXHand h, int32_t message, intptr_t param, void *data);
    int32_t onMessage(int32_t message, intptr_t param);

    int out_;
    Config config_;
    Parser parser_;
    std::vector<Event> events_;
    ULXHand h_ = NULL_ULX_HAND;
    std::vector<short> buffer_;
    std::vector<std::string> voiceNames_;
    Settings settings_;
    bool settingsSent_ = false;
    State state_ = State::idle;
    bool silenced_ = false;  // after a pause point: nothing more of this message
    bool broken_ = false;
    bool quit_ = false;
    bool traceAll_;
    int logLevel_ = 3;
    FILE *log_ = nullptr;
};

// Sample rate of the module's audio.
constexpr int kSampleRate = 22050;

// The instance's language: Mandarin in UCS-2 (English words inside are
// read as English).
constexpr ULXLanguageDialect kLanguage = 0x60800;

// XML text: &, < and > as references.
std::string xmlText(const std::string &s);

}  // namespace sdulx

#endif
