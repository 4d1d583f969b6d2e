"""Compiler for the romanizer's special-rule texts.

Rules are authored with names: {Vz} stands for the category code byte of Vz, {'} for the
erhua code, Chinese literals are UTF-8.  The compiler parses the text against the rule
grammar, refuses what the interpreter would misread, and writes the rule bytes (GB18030
literals, raw code bytes).

    rule      := cond "?" branch ":" branch        (conditional rules)
               | cond                              (bare conditions: number and pause rules)
    branch    := "(" rule ")" | rule | outcome
    cond      := ["!" | "[!]"] term [("&" | "|") cond]
    term      := "(" cond ")" | element+
    element   := {Name} | "[~]" | "[+X]" | "[.]" | "[^]" | "[^X]" | "[#0]" | "[#1]" | "[1]"
               | "[@]c" | "[`{Name}d]" | literal digit(0-4)
    outcome   := word (" " word)*, optionally in parentheses; word := syllable+ {Name}
                 [" `annotation"]
    attach    := letter " " {Name} ["[" reading "]"]   (attachment tables)

The interpreter copies each literal and each outcome (from its first letter to the next ":"
or the rule's end, so with the closing parentheses after it) into a work buffer of
WORK_BUFFER bytes with a terminating NUL; a rule whose copy would not fit is refused.

Errors are RuleError with the offending rule and position in the message.
"""

import re

import tablelib

SYNTAX = set(b"?:()&|! [")
WORK_BUFFER = 100
# The interpreter gives up on a rule nested deeper than this (each "&", "|", "!" and nested
# rule is one step): a longer chain of alternatives silently fails, so it is refused here.
MAX_DEPTH = 64
_NAME = re.compile(r"\{([A-Za-z]{2}|')\}")
_SYL = re.compile(r"[a-z]+[0-4]")


class RuleError(ValueError):
    pass


class _Parser:
    def __init__(self, text, gb, kind):
        self.t = text
        self.i = 0
        self.gb = gb
        self.kind = kind  # "cond", "rule", "attach"
        self.out = bytearray()
        self.outcomes = []  # (position, bytes) of each outcome, checked against the buffer
        self.level = 0  # nesting of the interpreter's recursion at the current position

    def fail(self, what):
        raise RuleError("rule %r, at %d: %s" % (self.t, self.i, what))

    def peek(self, n=1):
        return self.t[self.i:self.i + n]

    def skip_spaces(self):
        while self.peek() == " ":
            self.i += 1

    def code(self):
        m = _NAME.match(self.t, self.i)
        if not m:
            self.fail("expected a category name in braces")
        name = m.group(1)
        if name not in tablelib.GCAT:
            self.fail("unknown category name %r" % name)
        self.i = m.end()
        c = tablelib.GCAT[name]
        if c in SYNTAX or c == 0:
            self.fail("category code %d would read as syntax" % c)
        return bytes([c])

    def literal(self):
        start = self.i
        while self.i < len(self.t) and ord(self.t[self.i]) > 0x7F:
            self.i += 1
        text = self.t[start:self.i]
        try:
            b = tablelib.encode_text(self.gb, text)
        except ValueError as e:
            self.fail(str(e))
        if any(len(self.gb[c]) != 2 for c in text):
            self.fail("literal %r holds a character of more than two bytes" % text)
        if any(x in SYNTAX or x in b"]`~^@#" for x in b):
            self.fail("literal %r has a byte the interpreter reads as syntax" % text)
        if len(b) + 1 > WORK_BUFFER:
            self.fail("literal of %d bytes does not fit the %d-byte work buffer" %
                      (len(b), WORK_BUFFER))
        d = self.peek()
        if not d.isdigit() or not d.isascii():
            self.fail("literal %r needs a position digit" % text)
        if d not in "01234":
            self.fail("position digit %s after %r outside 0 to 4" % (d, text))
        self.i += 1
        return b + d.encode()

    def element(self):
        c = self.peek()
        if c == "{":
            return self.code()
        if ord(c) > 0x7F:
            return self.literal()
        if c != "[":
            self.fail("expected an element")
        for fixed in ("[~]", "[.]", "[^]", "[#0]", "[#1]", "[1]"):
            if self.t.startswith(fixed, self.i):
                self.i += len(fixed)
                return fixed.encode()
        m = re.compile(r"\[\+(.)\]|\[\^(.)\]").match(self.t, self.i)
        if m:
            self.i = m.end()
            return m.group(0).encode("ascii", errors="strict") if m.group(0).isascii() \
                else self.fail("type letter must be ASCII")
        if self.t.startswith("[@]", self.i):
            self.i += 3
            ch = self.peek()
            if not ch or ch in " ?:&|()":
                self.fail("[@] needs a byte to compare")
            self.i += 1
            b = tablelib.encode_text(self.gb, ch)
            return b"[@]" + b[:1]
        if self.t.startswith("[`", self.i):
            self.i += 2
            c = self.code()
            d = self.peek()
            if not d.isdigit():
                self.fail("[` needs a place digit")
            self.i += 1
            if self.peek() != "]":
                self.fail("expected ]")
            self.i += 1
            return b"[`" + c + d.encode() + b"]"
        self.fail("unknown element")

    def base(self):
        out = bytearray()
        self.skip_spaces()
        while self.i < len(self.t) and self.peek() not in "?:&|!)":
            out += self.element()
            self.skip_spaces()
        if not out:
            self.fail("empty condition")
        return bytes(out)

    def deeper(self, steps):
        self.level += steps
        if self.level > MAX_DEPTH + 1:
            self.fail("nested deeper than the interpreter's %d steps (group alternatives in "
                      "parentheses)" % MAX_DEPTH)

    def cond(self):
        self.deeper(1)
        saved = self.level - 1
        self.skip_spaces()
        out = bytearray()
        if self.peek() == "!":
            self.i += 1
            out += b"!"
            self.deeper(1)
        elif self.t.startswith("[!]", self.i):
            self.i += 3
            out += b"[!]"
            self.deeper(1)
        self.skip_spaces()
        if self.peek() == "(":
            self.i += 1
            out += b"(" + self.cond()
            self.skip_spaces()
            if self.peek() != ")":
                self.fail("expected )")
            self.i += 1
            out += b")"
        else:
            out += self.base()
        self.skip_spaces()
        if self.peek() in ("&", "|"):
            out += self.peek().encode()
            self.i += 1
            out += self.cond()
        self.level = saved
        return bytes(out)

    def outcome(self):
        start = self.i
        out = bytearray()
        self.skip_spaces()
        paren = self.peek() == "("
        if paren:
            self.i += 1
            out += b"("
        words = 0
        while True:
            self.skip_spaces()
            m = _SYL.match(self.t, self.i)
            if not m:
                break
            while m:
                out += m.group(0).encode()
                self.i = m.end()
                m = _SYL.match(self.t, self.i)
            out += self.code()
            words += 1
            if self.t.startswith(" `", self.i):
                j = self.i + 2
                while j < len(self.t) and self.t[j] not in " ):":
                    j += 1
                note = self.t[self.i:j]
                if not note.isascii():
                    self.fail("annotation %r is not ASCII" % note)
                out += note.encode()
                self.i = j
            out += b" "
        if not words:
            self.fail("outcome without a word")
        del out[-1]
        if paren:
            self.skip_spaces()
            if self.peek() != ")":
                self.fail("expected ) after outcome")
            self.i += 1
            out += b")"
        self.outcomes.append((start, len(out)))
        return bytes(out)

    def attach(self):
        self.skip_spaces()
        start = self.i
        c = self.peek()
        if not (c.isascii() and c.isalpha()):
            self.fail("attachment outcome needs a letter")
        self.i += 1
        out = bytearray(c.encode())
        if self.peek() != " ":
            self.fail("expected a space after the attachment letter")
        self.skip_spaces()
        out += b" " + self.code()
        if self.peek() == "[":
            j = self.t.find("]", self.i)
            if j < 0:
                self.fail("unclosed reading")
            reading = self.t[self.i + 1:j]
            try:
                tablelib.encode_reading(reading)
            except ValueError as e:
                self.fail(str(e))
            out += b"[" + reading.encode() + b"]"
            self.i = j + 1
        self.outcomes.append((start, len(out)))
        return bytes(out)

    def branch(self):
        self.skip_spaces()
        # A branch is a rule of its own when a "?" comes before the next ":" at depth 0.
        depth, j = 0, self.i
        while j < len(self.t):
            ch = self.t[j]
            if ch == "(":
                depth += 1
            elif ch == ")":
                if depth == 0:
                    break
                depth -= 1
            elif ch == "?":
                return self.nested()
            elif ch == ":" and depth == 0:
                break
            j += 1
        return self.attach() if self.kind == "attach" else self.outcome()

    def nested(self):
        if self.peek() == "(":
            save, seen, level = self.i, len(self.outcomes), self.level
            self.i += 1
            try:
                inner = self.rule()
                self.skip_spaces()
                if self.peek() == ")":
                    self.i += 1
                    return b"(" + inner + b")"
            except RuleError:
                pass
            self.i = save
            self.level = level
            del self.outcomes[seen:]
        return self.rule()

    def rule(self):
        self.deeper(1)
        saved = self.level - 1
        c = self.cond()
        self.skip_spaces()
        if self.peek() != "?":
            self.fail("expected ?")
        self.i += 1
        then = self.branch()
        self.skip_spaces()
        if self.peek() != ":":
            self.fail("expected :")
        self.i += 1
        other = self.branch()
        self.level = saved
        return c + b"?" + then + b":" + other

    def run(self):
        if self.kind == "cond":
            out = self.cond()
        else:
            out = self.rule()
        self.skip_spaces()
        if self.i != len(self.t):
            self.fail("text after the end of the rule")
        if 0 in out:
            self.fail("rule bytes hold a zero")
        # Closing parentheses after an outcome are copied with it.
        tail = out.count(b")")
        for pos, n in self.outcomes:
            if n + tail + 1 > WORK_BUFFER:
                self.i = pos
                self.fail("outcome of %d bytes does not fit the %d-byte work buffer" %
                          (n + tail, WORK_BUFFER))
        return out


def compile_rule(text, gb, kind="rule"):
    """kind: "rule" (outcomes are readings), "attach" (attachment outcomes) or "cond"
    (a bare condition).  An empty text is an empty rule."""
    if text == "":
        return b""
    return _Parser(text, gb, kind).run()
