// The module as libulx and regcfg see it: loaded with dlopen, bound by name.
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <ulxmodule.h>

namespace {

// The path to record comes first, then the directory that receives ulx.ini; a null directory means
// the current one. The result is 0 on success and -1 on failure.
typedef int (*UnixRegFn)(const char *, const char *);

// A file that cannot be opened gives an empty string, so in the callers a missing file shows up as
// a failed search.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mkdtemp replaces the X's in place, so the template has to be a writable array. Failure gives an
// empty string; on success the caller removes the directory.
std::string makeTempDir() {
    char tmpl[] = "/tmp/rom_module_XXXXXX";
    return mkdtemp(tmpl) ? tmpl : "";
}

std::set<std::string> listDir(const std::string &dir) {
    std::set<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Module-wide state (the registration flag, the trace) lives per load, so
// each case runs in a child process of its own: its exit code is the
// first failed check's number, 0 when all held.
int inChild(const std::function<int()> &body) {
    pid_t pid = fork();
    // _exit skips the exit handlers and the stdio buffers copied from the parent, so test output
    // is not printed twice. A gtest failure recorded here would be lost with the child, hence the
    // returned numbers.
    if (pid == 0) _exit(body());
    int status = 0;
    // -1 stands for a failed fork or wait, or a child ended by a signal. Exit codes run from 0 to
    // 255, so a crash cannot pass for a check's number.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Members are initialised in the order declared, so handle must stay first: both lookups read it.
// Instances have to be released before the destructor closes the handle.
struct Module {
    // RTLD_NOW makes an unresolved function fail the load here instead of at its first call.
    void *handle = dlopen(ROM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    RomGetObjectFn getRomObject =
        handle ? reinterpret_cast<RomGetObjectFn>(dlsym(handle, "getRomObject")) : nullptr;
    UnixRegFn unixReg = handle ? reinterpret_cast<UnixRegFn>(dlsym(handle, "UnixReg")) : nullptr;
    ~Module() {
        if (handle) dlclose(handle);
    }
};

TEST(RomModule, ExportsOnlyItsEntryPoints) {
    std::string cmd = std::string("nm -D --defined-only '") + ROM_MODULE_PATH + "'";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(nullptr, p);
    std::set<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        char address[64], type[8], name[400];
        // A defined symbol prints as address, type and name. The widths are one below the buffer
        // sizes, leaving room for the NUL.
        if (sscanf(line, "%63s %7s %399s", address, type, name) == 3) names.insert(name);
    }
    ASSERT_EQ(0, pclose(p));
    EXPECT_EQ((std::set<std::string>{"UnixReg", "getRomObject"}), names);
}

TEST(RomModule, FactoryThroughTheLoadedModule) {
    Module m;
    ASSERT_NE(nullptr, m.getRomObject) << dlerror();
    // The non-null start value shows that for a refused kind, 0 or 7, the factory writes null
    // instead of leaving the pointer alone.
    RomInstance *r = reinterpret_cast<RomInstance *>(1);
    EXPECT_EQ(0, m.getRomObject(0, &r, nullptr, nullptr));
    EXPECT_EQ(nullptr, r);
    r = reinterpret_cast<RomInstance *>(1);
    EXPECT_EQ(0, m.getRomObject(7, &r, nullptr, nullptr));
    EXPECT_EQ(nullptr, r);
    ASSERT_EQ(1, m.getRomObject(1, &r, nullptr, nullptr));
    EXPECT_EQ(0, r->release());
    ASSERT_EQ(1, m.getRomObject(2, &r, nullptr, "/opt/rom/"));
    // Both calls return the new count: 1 from the factory, 2 here, then 1, and 0 at the last
    // release, after which r must not be used.
    EXPECT_EQ(2, r->addRef());
    EXPECT_EQ(1, r->release());
    // A conversion through the slots libulx calls.
    EXPECT_EQ(0x60000, r->setParam(2, 0x60100));
    EXPECT_EQ(1, r->addText("ni3", 3, 0));
    char *out = nullptr;
    EXPECT_EQ(2, r->processSentence(&out, 1));
    EXPECT_STREQ(" ni3", out);
    const unsigned short a[] = {0x554A, 0};
    EXPECT_EQ(0, r->UCS2ToMBCS(a, &out, 1));
    EXPECT_STREQ("\xB0\xA1", out);
    EXPECT_EQ(0, r->release());
}

// The rule steps with the built-in tables, through the loaded module (GB18030
// input): the readings of each sentence without its annotations.
TEST(RomModule, RuleStepsWithTheBuiltInTables) {
    Module m;
    ASSERT_NE(nullptr, m.getRomObject) << dlerror();
    RomInstance *r = nullptr;
    ASSERT_EQ(1, m.getRomObject(2, &r, nullptr, nullptr));
    // The literal for 747 stands apart because a hex escape takes in all hex digits that follow
    // it: joined, they would form one escape too large for a char.
    struct {
        const char *in, *readings;
    } rows[] = {
        {"\xB2\xBB\xC8\xA5", "bu2qu4"},                         // 不去
        {"\xCB\xFB\xB2\xBB\xBA\xC3", "ta1bu4hao3"},             // 他不好
        {"\xD2\xBB\xB1\xBE\xCA\xE9", "yi4ben3shu1"},            // 一本书
        {"\xCB\xFB\xCA\xC7\xB5\xDA\xD2\xBB", "ta1shi4di4yi1"},  // 他是第一
        {"\xB0\xA1\xA3\xBF", "a3?"},                            // 啊？
        {"\xB2\xA8\xD2\xF4"
         "747",
         "bo1yin1qi1si4qi1"},                             // 波音747
        {"\xD5\xC5\xCE\xB0\xCB\xB5", "Zhang1wei3shuo1"},  // 张伟说
        {"\xC0\xCF\xCD\xF5", "lao3Wang2"},                // 老王
        {"\xCD\xE6\xB6\xF9", "wan2er0"},                  // 玩儿
    };
    for (const auto &row : rows) {
        // One instance serves all rows, so each text is read until processSentence stops returning
        // 2 before the next is added.
        ASSERT_EQ(1, r->addText(row.in, static_cast<int>(strlen(row.in)), 0));
        std::string readings, all;
        char *out = nullptr;
        while (r->processSentence(&out, 1) == 2 && out) all += out;
        // Drop the annotations: "`g..._" keeps what follows its "_".
        for (size_t i = 0; i < all.size();) {
            // With " ta1 bu4" the first token is empty and skipped, the next ends at 4 and gives
            // ta1, and the last finds no space, ends at the size, 8, and gives bu4.
            size_t e = all.find(' ', i);
            if (e == std::string::npos) e = all.size();
            std::string tok = all.substr(i, e - i);
            size_t u = tok.find('_');
            if (tok.compare(0, 2, "`g") == 0 && u != std::string::npos)
                readings += tok.substr(u + 1);
            else if (!tok.empty() && tok[0] != '`')
                readings += tok;
            i = e + 1;
        }
        EXPECT_EQ(row.readings, readings) << all;
    }
    // The name is one group of category Nn.
    const char name[] = "\xD5\xC5\xCE\xB0\xCB\xB5";
    ASSERT_EQ(1, r->addText(name, static_cast<int>(strlen(name)), 0));
    char *out = nullptr;
    ASSERT_EQ(2, r->processSentence(&out, 1));
    EXPECT_EQ(0, strncmp(out, " `gNn", 5)) << out;
    EXPECT_EQ(0, r->release());
}

TEST(RomModule, RegistrationWritesPathRom) {
    std::string dir = makeTempDir(), cwd = makeTempDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(0, inChild([&] {
                  Module m;
                  if (!m.unixReg) return 1;
                  if (m.unixReg("/opt/rom/romanizer.so", dir.c_str()) != 0) return 2;
                  // The null directory in the next call resolves to this one. Changing it in the
                  // child leaves the test process where it was.
                  if (chdir(cwd.c_str()) != 0) return 3;
                  if (m.unixReg("/opt/rom/other.so", nullptr) != 0) return 4;
                  return 0;
              }));
    for (const auto &[d, path] : {std::pair<std::string, std::string>{dir, "/opt/rom/romanizer.so"},
                                  {cwd, "/opt/rom/other.so"}}) {
        std::string ini = readFile(d + "/ulx.ini");
        EXPECT_NE(std::string::npos, ini.find("[6.0]")) << ini;
        EXPECT_NE(std::string::npos, ini.find("Path_Rom=" + path + "\n")) << ini;
    }
    EXPECT_EQ(0, system(("rm -rf '" + dir + "' '" + cwd + "'").c_str()));
}

TEST(RomModule, RegistrationFailureIsRemembered) {
    std::string dir = makeTempDir(), good = makeTempDir();
    // A directory under the file's own name makes the write fail whatever the user's permissions,
    // even for root.
    ASSERT_EQ(0, mkdir((dir + "/ulx.ini").c_str(), 0755));
    EXPECT_EQ(0, inChild([&] {
                  Module m;
                  if (!m.unixReg) return 1;
                  if (m.unixReg("/opt/rom/romanizer.so", dir.c_str()) != -1) return 2;
                  if (m.unixReg("/opt/rom/romanizer.so", dir.c_str()) != -1) return 3;
                  // Later calls fail without trying, in any directory.
                  if (m.unixReg("/opt/rom/romanizer.so", good.c_str()) != -1) return 4;
                  return 0;
              }));
    struct stat st;
    ASSERT_EQ(0, stat((dir + "/ulx.ini").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0, rmdir((dir + "/ulx.ini").c_str()));  // still empty
    EXPECT_NE(0, access((good + "/ulx.ini").c_str(), F_OK));

    // The path buffer holds 254 characters and the NUL.
    EXPECT_EQ(0, inChild([&] {
                  Module m;
                  if (!m.unixReg) return 1;
                  // 255 characters are one too many, and nothing is written. 1 + 253 = 254 just
                  // fit, and that call succeeds in the same process: a refused length is not
                  // remembered the way a failed write is.
                  if (m.unixReg(std::string(255, 'p').c_str(), good.c_str()) != -1) return 2;
                  if (access((good + "/ulx.ini").c_str(), F_OK) == 0) return 3;
                  if (m.unixReg(("/" + std::string(253, 'p')).c_str(), good.c_str()) != 0) return 4;
                  return 0;
              }));
    EXPECT_NE(std::string::npos, readFile(good + "/ulx.ini").find("Path_Rom=/ppp"));
    EXPECT_EQ(0, system(("rm -rf '" + dir + "' '" + good + "'").c_str()));
}

// Loads the module in dir, converts one text, unloads it.
int useModuleIn(const std::string &dir) {
    return inChild([&] {
        // The trace file is looked for in the current directory, so this comes before the module
        // is loaded and used.
        if (chdir(dir.c_str()) != 0) return 1;
        {
            // The block unloads the module before the child leaves through _exit, which runs no
            // static destructors.
            Module m;
            if (!m.getRomObject) return 2;
            RomInstance *r = nullptr;
            if (m.getRomObject(2, &r, nullptr, nullptr) != 1) return 3;
            r->setParam(2, 0x60100);
            r->addText("ni3", 3, 0);
            char *out = nullptr;
            if (r->processSentence(&out, 1) != 2) return 4;
            r->release();
        }
        return 0;
    });
}

TEST(RomModule, TraceOnlyIntoAnExistingRegularFile) {
    std::string dir = makeTempDir();
    ASSERT_EQ(0, useModuleIn(dir));
    EXPECT_TRUE(listDir(dir).empty());  // nothing was written

    std::ofstream(dir + "/rom.dbg") << "old contents\n";
    ASSERT_EQ(0, useModuleIn(dir));
    std::string trace = readFile(dir + "/rom.dbg");
    // START at offset 0 and the missing old text together show that the file is emptied, not
    // appended to.
    EXPECT_EQ(0u, trace.find("---------------- START ------------------\n")) << trace;
    EXPECT_EQ(std::string::npos, trace.find("old contents"));
    EXPECT_NE(std::string::npos, trace.find("Romanizer::processSentence, rc = 2")) << trace;
    const std::string end = "----------------  END  ------------------\n";
    // Sizes are unsigned, so with a shorter trace the subtraction below would wrap.
    ASSERT_GE(trace.size(), end.size());
    EXPECT_EQ(end, trace.substr(trace.size() - end.size()));

    // A symlink is not followed: its target stays as it was.
    std::string target = dir + "/target.txt";
    std::ofstream(target) << "keep\n";
    ASSERT_EQ(0, unlink((dir + "/rom.dbg").c_str()));
    ASSERT_EQ(0, symlink(target.c_str(), (dir + "/rom.dbg").c_str()));
    ASSERT_EQ(0, useModuleIn(dir));
    EXPECT_EQ("keep\n", readFile(target));
    EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
}

}  // namespace
