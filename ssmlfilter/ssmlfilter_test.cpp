// ssmlfilter.so as libulx sees it: its exported symbols, the factory and
// version entries, the filter's pass-through and error answers, and the
// registration in ulx.ini.
#include <elf.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ssmlcore/ssmlfilter.h>
#include <ulxmodule.h>
#include <vukdev/inifile.h>
#include <vukdev/libloader.h>

namespace {

// Checks the built module from outside. One test reads the ELF image as bytes without loading it;
// the others use a fixture that looks up the four entry points by name and makes a temporary
// directory for ulx.ini. Filters obtained from getObject are given back through deleteFilter.
// Registrations are written by the module and read back with IniFileReader, which is pointed at
// the file through the ULXINI variable.
typedef int (*UnregisterFn)(const char *directory);

// Answers fixed values for three parameter numbers and -1 for the rest, which is enough for
// filterText to process a document and return 0.
class Environment : public ULXEnvironment {
public:
    int getVoiceParam(ULXVoiceParam parameter) override { return parameter == 7 ? 92 : -1; }
    int getParam(ULXParam parameter) override {
        return parameter == 9 ? 0x10000 : parameter == 17 ? 1 : -1;
    }
};

// A file that cannot be opened gives an empty string, so a missing module shows up in the size
// check of dynamicSymbols.
std::string readFile(const std::string &path) {
    std::string out;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        fclose(f);
    }
    return out;
}

// The defined global symbols of the module's dynamic symbol table and the
// libraries it needs.
void dynamicSymbols(const std::string &image, std::set<std::string> *symbols,
                    std::vector<std::string> *needed) {
    // The size is checked before the header is read. A fatal assertion leaves only this helper:
    // the caller goes on with the sets as they are, and its comparison then fails too.
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr));
    const char *base = image.data();
    const Elf64_Ehdr *eh = reinterpret_cast<const Elf64_Ehdr *>(base);
    ASSERT_EQ(0, memcmp(eh->e_ident, ELFMAG, SELFMAG));
    ASSERT_EQ(ELFCLASS64, eh->e_ident[EI_CLASS]);
    const Elf64_Shdr *sh = reinterpret_cast<const Elf64_Shdr *>(base + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        // For the two section types used below, sh_link is the index of the string table that
        // their name offsets point into. For other types the pointer goes unused.
        const char *strings = base + sh[sh[i].sh_link].sh_offset;
        if (sh[i].sh_type == SHT_DYNSYM) {
            const Elf64_Sym *sym = reinterpret_cast<const Elf64_Sym *>(base + sh[i].sh_offset);
            // The entry count comes from the section size: a symbol takes 24 bytes, so 120 bytes
            // hold 5.
            for (size_t k = 0; k < sh[i].sh_size / sizeof(Elf64_Sym); ++k) {
                const int bind = ELF64_ST_BIND(sym[k].st_info);
                // Undefined symbols are imports and local ones cannot be linked against, so
                // neither counts as an export. Weak definitions do.
                if (sym[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK))
                    symbols->insert(strings + sym[k].st_name);
            }
        } else if (sh[i].sh_type == SHT_DYNAMIC) {
            const Elf64_Dyn *dyn = reinterpret_cast<const Elf64_Dyn *>(base + sh[i].sh_offset);
            for (size_t k = 0; k < sh[i].sh_size / sizeof(Elf64_Dyn); ++k)
                if (dyn[k].d_tag == DT_NEEDED) needed->push_back(strings + dyn[k].d_un.d_val);
        }
    }
}

TEST(SSMLModule, ExportsOnlyItsEntryPoints) {
    std::set<std::string> symbols;
    std::vector<std::string> needed;
    dynamicSymbols(readFile(SSMLFILTER_MODULE), &symbols, &needed);
    const std::set<std::string> entries = {
        "getObject", "getVersion", "UnixReg", "DllUnregisterServer"};
    // Comparing whole sets catches an extra export as well as a missing one.
    EXPECT_EQ(entries, symbols);
    for (const std::string &lib : needed) EXPECT_EQ(std::string::npos, lib.find("ulxsynth"));
}

class SSMLModuleTest : public ::testing::Test {
protected:
    // A failed lookup is not reported here, because fatal assertions cannot be used in a
    // constructor; SetUp checks the pointers instead.
    SSMLModuleTest() : m_loader(SSMLFILTER_MODULE) {
        getObject = reinterpret_cast<FilterGetObjectFn>(m_loader.getProcAddress("getObject"));
        getVersion = reinterpret_cast<FilterGetVersionFn>(m_loader.getProcAddress("getVersion"));
        unixReg = reinterpret_cast<ModuleRegisterFn>(m_loader.getProcAddress("UnixReg"));
        unregister = reinterpret_cast<UnregisterFn>(m_loader.getProcAddress("DllUnregisterServer"));
    }
    void SetUp() override {
        ASSERT_TRUE(getObject && getVersion && unixReg && unregister);
        // mkdtemp replaces the X characters in place, so the template must be a writable array.
        char tmpl[] = "/tmp/ssmlregXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        m_dir = tmpl;
    }
    void TearDown() override {
        // rmdir removes only an empty directory, so the file has to go first.
        unlink((m_dir + "/ulx.ini").c_str());
        rmdir(m_dir.c_str());
    }

    // Returns null when the factory fails, as a fatal assertion cannot be used in a function that
    // returns a value; the caller checks the pointer.
    Filter *newFilter() {
        Filter *filter = nullptr;
        EXPECT_EQ(1, getObject(7, &filter));
        return filter;
    }
    std::string ini() const { return m_dir + "/ulx.ini"; }
    std::string value(const char *section, const char *key) {
        // Set before the reader is made, so that it finds this test's file rather than another
        // one.
        setenv("ULXINI", ini().c_str(), 1);
        IniFileReader reader;
        const char *v = reader.getString(section, key);
        // A std::string cannot be built from null, so a missing value becomes a marker text. The
        // copy is made while the reader still exists.
        return v ? v : "(none)";
    }

    LibraryLoader m_loader;
    FilterGetObjectFn getObject;
    FilterGetVersionFn getVersion;
    ModuleRegisterFn unixReg;
    UnregisterFn unregister;
    std::string m_dir;
};

TEST_F(SSMLModuleTest, FactoryAndVersion) {
    for (int kind : {7, 1}) {
        Filter *filter = nullptr;
        EXPECT_EQ(1, getObject(kind, &filter));
        ASSERT_NE(nullptr, filter);
        EXPECT_FALSE(filter->isActive());
        EXPECT_EQ(0, filter->activateFilter());
        EXPECT_TRUE(filter->isActive());
        EXPECT_EQ(0, filter->deactivateFilter());
        EXPECT_FALSE(filter->isActive());
        EXPECT_EQ(0, filter->updateFilter("key", "value"));
        EXPECT_EQ(0, filter->deleteFilter());
    }
    // A made-up address that is never dereferenced: finding it unchanged proves that a refused
    // kind does not write to the pointer.
    Filter *untouched = reinterpret_cast<Filter *>(0x1234);
    EXPECT_EQ(0, getObject(2, &untouched));
    EXPECT_EQ(reinterpret_cast<Filter *>(0x1234), untouched);
    EXPECT_EQ(0, getObject(7, nullptr));

    int version[4] = {0, 0, 0, 0};
    EXPECT_EQ(1, getVersion(version));
    EXPECT_EQ(6, version[0]);
    EXPECT_EQ(7, version[1]);
    EXPECT_EQ(4, version[2]);
    EXPECT_EQ(1, version[3]);
}

TEST_F(SSMLModuleTest, PassThroughAndRefusals) {
    Environment environment;
    Filter *filter = newFilter();
    ASSERT_NE(nullptr, filter);
    const char *doc = "<speak>Hello</speak>";
    char sentinel[] = "untouched";

    // Without an environment an active filter refuses, pointer unchanged.
    filter->activateFilter();
    char *out = sentinel;
    EXPECT_EQ(3, filter->filterText(doc, &out, false));
    EXPECT_EQ(sentinel, out);

    filter->setEnvironment(&environment);
    filter->deactivateFilter();
    out = sentinel;
    EXPECT_EQ(0, filter->filterText(doc, &out, false));
    // Compares pointers, not text: an inactive filter hands back the caller's own string without
    // copying it.
    EXPECT_EQ(doc, out);
    out = nullptr;
    // The filter is still inactive here, so only force makes it process the document.
    EXPECT_EQ(0, filter->filterText(doc, &out, true));
    ASSERT_NE(nullptr, out);
    EXPECT_STREQ("Hello", out);

    filter->activateFilter();
    out = sentinel;
    EXPECT_EQ(0, filter->filterText(nullptr, &out, false));
    EXPECT_EQ(nullptr, out);
    // Unlike null, an empty string goes through the filter and comes back as an empty text.
    EXPECT_EQ(0, filter->filterText("", &out, false));
    ASSERT_NE(nullptr, out);
    EXPECT_STREQ("", out);
    EXPECT_EQ(3, filter->filterText(doc, nullptr, false));
    filter->deleteFilter();

    SSMLFilter *own = new SSMLFilter();
    EXPECT_STREQ("NUV SSML Filter", own->getFilterDescription());
    own->deleteFilter();
}

TEST_F(SSMLModuleTest, Registration) {
    FILE *f = fopen(ini().c_str(), "w");
    ASSERT_NE(nullptr, f);
    // The other section and the Path key are there to show that registering and unregistering
    // leave foreign entries alone.
    fputs("[LanguageIndependent]\nLogLevel=2\n\n[1.0]\nPath=/opt/x/eng.so\n\n", f);
    ASSERT_EQ(0, fclose(f));
    EXPECT_EQ(1, unixReg("/opt/lib/ssmlfilter.so", m_dir.c_str()));
    EXPECT_EQ("/opt/lib/ssmlfilter.so", value("1.0", "Path_Filter1"));
    EXPECT_EQ("NUV SSML Filter", value("1.0", "Desc_Filter1"));
    EXPECT_EQ("/opt/x/eng.so", value("1.0", "Path"));
    EXPECT_EQ("2", value("LanguageIndependent", "LogLevel"));

    EXPECT_EQ(1, unregister(m_dir.c_str()));
    const std::string text = readFile(ini());
    // Unregistering leaves the key in the file with an empty value, which the reader then reports
    // as missing.
    EXPECT_NE(std::string::npos, text.find("Path_Filter1=\n"));
    EXPECT_NE(std::string::npos, text.find("Desc_Filter1=\n"));
    EXPECT_EQ("(none)", value("1.0", "Path_Filter1"));
    EXPECT_EQ("/opt/x/eng.so", value("1.0", "Path"));
    EXPECT_EQ(0, unregister(nullptr));
    EXPECT_EQ(0, unregister(""));
}

TEST_F(SSMLModuleTest, RegistrationInTheCurrentDirectory) {
    // With a null buffer getcwd allocates the result itself, hence the free below.
    char *before = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(m_dir.c_str()));
    EXPECT_EQ(0, unixReg("", nullptr));
    EXPECT_EQ(-1, access("ulx.ini", F_OK));  // nothing written
    EXPECT_EQ(1, unixReg("/m/ssmlfilter.so", nullptr));
    // The working directory belongs to the whole process, and TearDown removes the temporary one,
    // so later tests need the old one back.
    EXPECT_EQ(0, chdir(before));
    free(before);
    EXPECT_EQ("/m/ssmlfilter.so", value("1.0", "Path_Filter1"));
    EXPECT_EQ("NUV SSML Filter", value("1.0", "Desc_Filter1"));
}

}  // namespace
