// A stand-in text filter module for libulx's tests. Each filter object
// rewrites the text visibly (it appends " [f<serial>]", the serial counting
// the objects the module made), keeps the environment it is given and
// reads the language through it while filtering. The version that
// getVersion reports is a switch; built with FAKE_FILTER_NO_VERSION the
// module has no getVersion at all. README.md beside this file describes it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include <ulxmodule.h>
#include <vukdev/inifile.h>

namespace {

struct Control {
    std::atomic<long> factoryCalls;
    std::atomic<long> objects;  // also the serial of the next object
    std::atomic<long> live;
    std::atomic<long> deleted;          // deleteFilter calls
    std::atomic<long> withEnvironment;  // setEnvironment calls with an environment
    std::atomic<long> lastLanguage;     // environment parameter 9 at the last filtering
    std::atomic<long> slowUs;           // pause inside filterText
    std::atomic<long> filtered;         // filterText calls that rewrote
    std::atomic<long> updates;          // updateFilter calls
    std::atomic<long> status;           // what filterText answers after rewriting (0)
    std::atomic<long> reports;          // whether it also reports through the environment
    std::atomic<long> version[4];
};
Control g_control;

struct VersionInit {
    VersionInit() {
        const long v[4] = {6, 7, 4, 1};
        for (int i = 0; i < 4; ++i) g_control.version[i] = v[i];
        g_control.lastLanguage = -1;
    }
};
VersionInit g_versionInit;

class FakeFilter final : public Filter {
public:
    explicit FakeFilter(long serial)
        : m_serial(serial), m_active(false), m_environment(nullptr), m_out(nullptr) {}

    int filterText(const char *text, char **out, bool force) override {
        if (text == nullptr) return 0;
        if (!m_active && !force) {
            *out = const_cast<char *>(text);
            return 0;
        }
        if (m_environment != nullptr)
            g_control.lastLanguage = m_environment->getParam(static_cast<ULXParam>(9));
        long us = g_control.slowUs.load();
        size_t n = strlen(text);
        char *buffer = static_cast<char *>(malloc(n + 32));
        if (buffer == nullptr) return 2;
        memcpy(buffer, text, n);
        if (us > 0) usleep(static_cast<useconds_t>(us));
        snprintf(buffer + n, 32, " [f%ld]", m_serial);
        free(m_out);
        m_out = buffer;
        *out = m_out;
        g_control.filtered++;
        const int status = static_cast<int>(g_control.status.load());
        if (status != 0 && g_control.reports.load() != 0 && m_environment != nullptr)
            m_environment->filterReport(status, "fake: markup mended");
        return status;
    }
    int activateFilter() override {
        m_active = true;
        return 0;
    }
    int deactivateFilter() override {
        m_active = false;
        return 0;
    }
    int deleteFilter() override {
        g_control.deleted++;
        g_control.live--;
        free(m_out);
        delete this;
        return 0;
    }
    bool isActive() override { return m_active; }
    int updateFilter(const char *, const char *) override {
        g_control.updates++;
        return 0;
    }
    void setEnvironment(ULXEnvironment *environment) override {
        m_environment = environment;
        if (environment != nullptr) g_control.withEnvironment++;
    }

private:
    ~FakeFilter() = default;

    long m_serial;
    std::atomic<bool> m_active;
    ULXEnvironment *m_environment;
    char *m_out;
};

std::atomic<long> *counter(const char *key) {
    struct Named {
        const char *key;
        std::atomic<long> *value;
    };
    const Named named[] = {
        {"factoryCalls", &g_control.factoryCalls},
        {"objects", &g_control.objects},
        {"live", &g_control.live},
        {"deleted", &g_control.deleted},
        {"withEnvironment", &g_control.withEnvironment},
        {"lastLanguage", &g_control.lastLanguage},
        {"slow", &g_control.slowUs},
        {"filtered", &g_control.filtered},
        {"updates", &g_control.updates},
        {"status", &g_control.status},
        {"reports", &g_control.reports},
    };
    for (const Named &n : named)
        if (strcmp(key, n.key) == 0) return n.value;
    return nullptr;
}

}  // namespace

ULX_MODULE_ENTRY int getObject(int id, Filter **out) {
    g_control.factoryCalls++;
    if (out == nullptr) return 0;
    if (id == 1 || id == 7) {
        FakeFilter *filter = new (std::nothrow) FakeFilter(++g_control.objects);
        if (filter != nullptr) g_control.live++;
        *out = filter;
    }
    return *out != nullptr;
}

#ifndef FAKE_FILTER_NO_VERSION
ULX_MODULE_ENTRY int getVersion(int *version) {
    if (version == nullptr) return 0;
    for (int i = 0; i < 4; ++i) version[i] = static_cast<int>(g_control.version[i].load());
    return 1;
}
#endif

// Writes section "1.0" of directory's ulx.ini (null: the working
// directory): Path_Filter1 with the module path and Desc_Filter1 with
// "NUV SSML Filter", as the SSML filter registers itself.
ULX_MODULE_ENTRY int UnixReg(const char *modulePath, const char *directory) {
    if (modulePath == nullptr) return 0;
    IniFileWriter writer(directory != nullptr ? directory : ".");
    return writer.writeString("1.0", "Path_Filter1", modulePath) == 1 &&
           writer.writeString("1.0", "Desc_Filter1", "NUV SSML Filter") == 1;
}

// A non-null value sets the switch; the answer is its value afterwards,
// -1 for an unknown key. "version" takes four numbers "a.b.c.d" and
// answers the first; "reset" zeroes the counters and restores 6.7.4.1.
ULX_MODULE_ENTRY long fakeFilterControl(const char *key, const char *value) {
    if (key == nullptr) return -1;
    if (strcmp(key, "reset") == 0) {
        if (value == nullptr) return 0;
        for (const char *k : {"factoryCalls", "objects", "deleted", "withEnvironment", "slow",
                              "filtered", "updates", "status", "reports"})
            counter(k)->store(0);
        g_control.lastLanguage = -1;
        const long v[4] = {6, 7, 4, 1};
        for (int i = 0; i < 4; ++i) g_control.version[i] = v[i];
        return 0;
    }
    if (strcmp(key, "version") == 0) {
        if (value != nullptr) {
            int v[4] = {0, 0, 0, 0};
            if (sscanf(value, "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]) != 4) return -1;
            for (int i = 0; i < 4; ++i) g_control.version[i] = v[i];
        }
        return g_control.version[0].load();
    }
    std::atomic<long> *c = counter(key);
    if (c == nullptr) return -1;
    if (value != nullptr) c->store(strtol(value, nullptr, 10));
    return c->load();
}
