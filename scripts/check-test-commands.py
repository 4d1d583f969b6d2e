#!/usr/bin/env python3
"""Every outside program the build and the tests call is installed by
scripts/setup-deps.sh or is part of a bare Debian system.

A machine that already has a program cannot see that the set-up script
leaves it out; this check sees it on any machine. It finds the commands
that the tree's test and build scripts run (shell scripts: every word at a
command's place; CMake: each test's COMMAND; Python: the first item of a
subprocess list; C and C++: the command line handed to popen, system and
exec), and looks each one up in scripts/test-commands.tsv, which names the
Debian package that provides it. That package must be one setup-deps.sh
installs, be installed with one of them (the third column), or belong to
the base system (debootstrap --variant=minbase, and git, which fetched the
tree). Where dpkg is at hand, each installed package is also checked to
provide its command, so that the table cannot name the wrong one.

A command found and not in the table fails: add the package that provides
it to setup-deps.sh and the command to the table.

Usage: check-test-commands.py [--list] [--root DIR]   (--list: each command
and where; --root: another tree, for the check's own test)
"""
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "scripts", "test-commands.tsv")

# What a Debian bookworm system holds before anything is installed:
# debootstrap --variant=minbase (its Essential and required packages), and
# git, with which the tree was fetched.
BASE = set("""
adduser apt base-files base-passwd bash bsdutils coreutils dash debconf
debian-archive-keyring debianutils diffutils dpkg e2fsprogs findutils
gcc-12-base gpgv grep gzip hostname init-system-helpers libc-bin login
logsave mawk mount ncurses-base ncurses-bin passwd perl-base sed
sysvinit-utils tar tzdata usr-is-merged util-linux util-linux-extra git
""".split())

# Files no test and no build step runs: the data importers (run by hand to
# regenerate data/), the benchmarks' drivers (not in CTest), the fuzzing
# and demo scripts (each installs what it needs itself), notes' listings.
NOT_RUN_BY_TESTS = (
    "data/",
    "scripts/fuzz.sh",
    "scripts/demo.sh",
    "system/bench/",
    "system/fidelity/compare_peers.py",
    "engine/rules/english/fidelity/notes/",
)

SHELL_WORDS = set("""
if then else elif fi case esac for select while until do done in function time
{ } [[ ]] ! alias bg bind break builtin caller cd command compgen complete
continue declare dirs disown echo enable eval exec exit export false fc fg
getopts hash help history jobs kill let local logout mapfile popd printf
pushd pwd read readarray readonly return set shift shopt source suspend test
times trap true type typeset ulimit umask unalias unset wait . : [
""".split())

# Words that only lead a command: the command is the word after them (and
# after their own options and values).
WRAPPERS = {
    "env": ("-u", "-C"),
    "timeout": ("-s", "-k"),
    "nice": ("-n",),
    "taskset": (),
    "sudo": (),
    "exec": (),
    "command": (),
    "builtin": (),
    "xargs": ("-n", "-I", "-P", "-d"),
    "nohup": (),
    "setsid": (),
}


def tracked_files():
    try:
        out = subprocess.run(["git", "-C", ROOT, "ls-files", "-z"], capture_output=True,
                             check=True).stdout.decode("utf-8", "replace")
        files = [f for f in out.split("\0") if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, dirs, names in os.walk(ROOT):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            files += [os.path.relpath(os.path.join(folder, n), ROOT) for n in names]
    return [f for f in files if not f.startswith(NOT_RUN_BY_TESTS)]


def strip_comment(line):
    """The line without its shell comment (a # that starts a word outside quotes)."""
    quote = None
    prev = " "
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
            elif c == "\\" and quote == '"':
                pass
        elif c in "'\"":
            quote = c
        elif c == "#" and prev in " \t;|&(":
            return line[:i]
        prev = c
    return line


WRAPPERS_SEEN = []


def first_command(words):
    """The command of a simple command's words, or None (an assignment alone,
    a variable, a path of the tree). A wrapper that is a program of its own
    (timeout, env) is noted in WRAPPERS_SEEN."""
    i = 0
    while i < len(words):
        w = words[i]
        if re.match(r"^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=", w):
            i += 1
            continue
        if w in WRAPPERS:
            if w not in SHELL_WORDS:
                WRAPPERS_SEEN.append(w)
            takes_value = WRAPPERS[w]
            i += 1
            while i < len(words) and (words[i].startswith("-") or "=" in words[i] or
                                      (w in ("timeout", "taskset") and
                                       re.match(r"^[0-9.,smhd-]+$", words[i]))):
                i += 2 if words[i] in takes_value else 1
            continue
        return w
    return None


def command_name(word):
    """A command word as the table names it, or None for what is no outside
    program (a variable, a path inside the tree, a redirection)."""
    word = word.strip("\"'")
    if not word or word[0] in "$<>&|()=-{}0123456789~`\\" or "$" in word:
        return None
    if word.startswith("/"):
        if not re.match(r"^/(usr/)?(s?bin)/", word):
            return None
        word = os.path.basename(word)
    elif "/" in word:
        return None  # a program of the tree or the build
    if not re.match(r"^[A-Za-z][A-Za-z0-9_.+-]*$", word):
        return None
    return word


SPLIT = re.compile(r"\|\||&&|[|;&`]|\$\(|\(|\)|\bthen\b|\bdo\b|\belse\b|\bif\b|\bwhile\b|"
                   r"\buntil\b|\b!\s")


def shell_code(text):
    """The script with what is no code blanked (newlines kept): here-document
    bodies, comments, quoted text (but the command substitutions inside
    double quotes), arithmetic, array values."""
    lines = text.split("\n")
    heredoc = None
    for i, line in enumerate(lines):
        if heredoc:
            lines[i] = "" if line.strip() != heredoc else ""
            if line.strip() == heredoc:
                heredoc = None
            continue
        m = re.search(r"(?<!<)<<-?\s*['\"]?([A-Za-z_]+)['\"]?", line)
        if m:
            heredoc = m.group(1)
    text = "\n".join(lines)
    out = []
    stack = ["code"]  # code, dq (inside double quotes), sq
    i = 0
    prev = "\n"
    while i < len(text):
        c = text[i]
        mode = stack[-1]
        if mode == "sq":
            if c == "'":
                stack.pop()
            out.append("\n" if c == "\n" else " ")
        elif mode == "dq":
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            if c == '"':
                stack.pop()
                out.append(" ")
            elif text.startswith("$(", i) and not text.startswith("$((", i):
                stack.append("code")
                out.append(" ; ")
                i += 2
                continue
            else:
                out.append("\n" if c == "\n" else " ")
        else:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            if c == "#" and prev in " \t\n;|&(":
                j = text.find("\n", i)
                j = len(text) if j < 0 else j
                out.append(" " * (j - i))
                i = j
                continue
            if c in "'\"":
                stack.append("sq" if c == "'" else "dq")
                out.append("$Q " if prev == "=" else " $Q ")
            elif c == ")" and len(stack) > 1:
                stack.pop()
                out.append(" ; ")
            else:
                out.append(c)
        prev = c
        i += 1
    code = "".join(out)
    code = re.sub(r"\$?\(\([^()]*(\([^()]*\)[^()]*)*\)\)", " ", code)
    code = re.sub(r"[A-Za-z_]\w*(\[[^]]*\])?\+?=\([^)]*\)", " ", code)
    return code


def shell_functions(text):
    """{name: arguments it takes before the command it runs} of the script's
    functions: 0 for most, the shifts before "$@" for one that runs its
    arguments (test.sh's phase NAME COMMAND...)."""
    out = {}
    for m in re.finditer(r"^(\s*)(?:function\s+)?([A-Za-z_][\w-]*)\s*\(\)\s*\{(.*)$", text, re.M):
        body = m.group(3)
        if "}" not in body:
            end = re.compile(r"^" + m.group(1) + r"\}", re.M).search(text, m.end())
            body = text[m.end():end.start() if end else len(text)]
        runs = re.search(r'(^\s*|[;&|]\s*)"\$@"', body, re.M)
        out[m.group(2)] = len(re.findall(r"\bshift\b", body[:runs.start()])) if runs else None
    return out


FUNCTIONS = {}


def shell_commands(text):
    """(command, line number) of every command a shell script runs."""
    found = []
    functions = dict(FUNCTIONS)
    functions.update(shell_functions(text))
    for n, line in enumerate(shell_code(text).split("\n"), 1):
        # A case label ("a | b)") leads its line; its words are patterns.
        line = re.sub(r"^\s*[^()$\s;][^()$;]*\)(\s|$)", " ", line)
        for segment in SPLIT.split(line):
            words = segment.split()
            while words and words[0] in ("{", "}", "!", "time", "then", "do", "else", "exec"):
                words = words[1:]
            c = first_command(words)
            if c in functions and functions[c] is not None:
                c = first_command(words[words.index(c) + 1 + functions[c]:])
            if c is None or c in SHELL_WORDS or c in functions:
                continue
            name = command_name(c)
            if name:
                found.append((name, n))
    return found


FIND_PROGRAM = re.compile(r"find_program\s*\(\s*\w+\s+(?:NAMES\s+)?([A-Za-z][\w.+-]*)")
CMAKE_TEST = re.compile(r"add_test\s*\(\s*NAME\s+\S+\s+COMMAND\s+([^\s)]+)", re.S)
PY_LIST = re.compile(r"""(?:subprocess\.\w+|Popen|check_output|self\.args\s*=)\s*\(?\s*\[\s*['"]([^'"]+)['"]""")
PY_WHICH = re.compile(r"""shutil\.which\(\s*['"]([^'"]+)['"]""")
C_CALL = re.compile(r"""\b(?:popen|system|execlp|execvp)\s*\(\s*(?:\(\s*)?(?:std::string\s*\(\s*)?"([^"\\]*)""")
C_ASSIGN = re.compile(r"""\b(?:cmd|command)\s*=\s*(?:std::string\s*\(\s*)?"([^"\\]*)""")
ANY_COMMAND_V = re.compile(r"""command -v ([A-Za-z][\w.+-]*)""")
ABS_PROGRAM = re.compile(r"""["'](/(?:usr/)?s?bin/[A-Za-z][\w.+-]*)""")


def source_commands(path, text):
    found = []
    lines = text.split("\n")
    if path.endswith((".sh",)):
        return shell_commands(text)
    for n, line in enumerate(lines, 1):
        words = []
        if path.endswith(".py"):
            words += PY_LIST.findall(line) + PY_WHICH.findall(line)
        elif path.endswith((".c", ".cc", ".cpp", ".h", ".hpp")):
            for literal in C_CALL.findall(line) + C_ASSIGN.findall(line):
                for segment in SPLIT.split(literal):
                    c = first_command(segment.split())
                    if c:
                        words.append(c)
        words += ANY_COMMAND_V.findall(line) + ABS_PROGRAM.findall(line)
        for w in words:
            name = command_name(w)
            if name and name not in SHELL_WORDS:
                found.append((name, n))
    if path.endswith(("CMakeLists.txt", ".cmake")):
        for m in FIND_PROGRAM.finditer(text):
            found.append((m.group(1), text.count("\n", 0, m.start()) + 1))
        for m in CMAKE_TEST.finditer(text):
            name = command_name(m.group(1))
            if name:
                found.append((name, text.count("\n", 0, m.start()) + 1))
    return found


def setup_packages(kind="pkgs"):
    """The packages setup-deps.sh installs: its required list (pkgs), or the
    optional one."""
    with open(os.path.join(ROOT, "scripts", "setup-deps.sh"), encoding="utf-8") as f:
        text = f.read()
    pkgs = set()
    for m in re.finditer(r"^%s\+?=\(([^)]*)\)" % kind, text, re.M):
        pkgs |= set(strip_comment(line) for line in m.group(1).split())
    return pkgs


def read_table():
    table = {}
    with open(TABLE, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cols = line.split()
            if len(cols) not in (2, 3):
                raise SystemExit("%s:%d: want COMMAND PACKAGE [INSTALLED-WITH]" % (TABLE, n))
            table[cols[0]] = (cols[1], cols[2] if len(cols) == 3 else None)
    return table


def built_programs(files):
    """Programs the project builds: a test may run them by name."""
    names = set()
    for f in files:
        if f.endswith(("CMakeLists.txt", ".cmake")):
            with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as fh:
                names |= set(re.findall(r"add_executable\s*\(\s*([\w.+-]+)", fh.read()))
    return names


def provides(package, command):
    """Whether the installed package provides command: None when dpkg or
    the package is not here."""
    if not shutil.which("dpkg-query"):
        return None
    r = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True)
    if r.returncode != 0:
        return None
    for p in r.stdout.split("\n"):
        if re.search(r"/s?bin/", p) and os.path.basename(p) == command:
            return True
    where = shutil.which(command)
    if where:
        real = os.path.realpath(where)
        for candidate in {real, real.replace("/usr/bin/", "/bin/", 1)}:
            s = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
            if s.returncode == 0 and package in [x.strip() for x in
                                                  s.stdout.split(":", 1)[0].split(",")]:
                return True
    return False


def main():
    global ROOT, TABLE
    if "--root" in sys.argv:
        ROOT = os.path.abspath(sys.argv[sys.argv.index("--root") + 1])
        TABLE = os.path.join(ROOT, "scripts", "test-commands.tsv")
    files = tracked_files()
    # Functions of a sourced script (format-common.sh) are called elsewhere.
    for f in files:
        if f.endswith(".sh"):
            with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as fh:
                FUNCTIONS.update(shell_functions(fh.read()))
    found = {}
    for f in files:
        if not f.endswith((".sh", ".py", ".c", ".cc", ".cpp", ".h", ".hpp", ".cmake",
                           "CMakeLists.txt")):
            continue
        try:
            with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as fh:
                text = fh.read()
        except OSError:
            continue
        del WRAPPERS_SEEN[:]
        for name, n in source_commands(f, text):
            found.setdefault(name, []).append("%s:%d" % (f, n))
        for name in set(WRAPPERS_SEEN):
            found.setdefault(name, []).append(f)
    built = built_programs(files)
    table = read_table()
    pkgs = setup_packages()
    optional = setup_packages("optional")
    problems = []
    for name in sorted(found):
        where = found[name]
        if name in built:
            continue
        if "--list" in sys.argv:
            print("%-22s %s" % (name, " ".join(where[:4]) + (" ..." if len(where) > 4 else "")))
        if name not in table:
            problems.append("%s (%s): no package named for it in scripts/test-commands.tsv" %
                            (name, ", ".join(where[:3])))
            continue
        package, through = table[name]
        installer = through or package
        if through == "optional":
            if package not in optional:
                problems.append("%s (%s): package %s is not in setup-deps.sh's optional list" %
                                (name, where[0], package))
        elif installer not in pkgs and installer not in BASE:
            problems.append("%s (%s): package %s is neither installed by setup-deps.sh nor "
                            "part of the base system" % (name, where[0], installer))
        if provides(package, name) is False:
            problems.append("%s: the installed package %s does not provide it" % (name, package))
    for name in sorted(set(table) - set(found)):
        problems.append("%s: in scripts/test-commands.tsv, yet nothing calls it" % name)
    for p in problems:
        print("check-test-commands: " + p, file=sys.stderr)
    print("check-test-commands: %d commands, %d problems" % (len(found), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
