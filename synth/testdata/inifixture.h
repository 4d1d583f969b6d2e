// A ulx.ini of a test's own: written into a fresh temporary directory and
// named by ULXINI for the fixture's lifetime. Set it up before building
// the objects that read the configuration, and before starting threads.
#ifndef ULX_SYNTH_TESTDATA_INIFIXTURE_H
#define ULX_SYNTH_TESTDATA_INIFIXTURE_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

class IniFixture {
public:
    explicit IniFixture(const std::string &text) {
        char dir[] = "/tmp/ulxiniXXXXXX";
        if (mkdtemp(dir)) m_dir = dir;
        m_path = m_dir + "/ulx.ini";
        write(text);
        setenv("ULXINI", m_path.c_str(), 1);
    }
    ~IniFixture() {
        unsetenv("ULXINI");
        unlink(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    IniFixture(const IniFixture &) = delete;
    IniFixture &operator=(const IniFixture &) = delete;

    // Replaces the file's text; objects built afterwards read it.
    void write(const std::string &text) {
        FILE *f = fopen(m_path.c_str(), "wb");
        if (!f) return;
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};

#endif
