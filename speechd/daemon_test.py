#!/usr/bin/python3
"""sd_ulx under the real speech server.

Starts speech-dispatcher on a private socket and configuration folder with
sd_ulx as its only module and the server's audio sent to ALSA's null
device, then drives it as applications do: the python client, spd-say,
CHAR and KEY,
cancel, pause and resume, and many messages with cancels from a second
client thread. Ends the server by its process id.

  daemon_test.py SD_ULX ULX_INI [CASE ...]

Environment: SD_ULX_DAEMON_MESSAGES (default 200) for the burst,
SD_ULX_TSAN_LOG (a path prefix): a ThreadSanitizer report written there by
the module fails the test.
"""
import glob
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import speechd


class Recorder:
    """Every event of a connection, by message id, with its time."""

    def __init__(self):
        self.events = {}
        self.cond = threading.Condition()

    def __call__(self, msg_id, client_id, type, **kwargs):
        with self.cond:
            self.events.setdefault(msg_id, []).append(
                (time.monotonic(), type, kwargs.get('index_mark')))
            self.cond.notify_all()

    def of(self, msg_id):
        with self.cond:
            return list(self.events.get(msg_id, []))

    def wait(self, msg_id, types, timeout):
        """The first event of msg_id whose type is in types, or None."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for e in self.events.get(msg_id, []):
                    if e[1] in types:
                        return e
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)


FINAL = (speechd.CallbackType.END, speechd.CallbackType.CANCEL)


class Server:
    """The server on a private socket and folder. With conf (an installed
    ulx.conf) it runs as installed: no AddModule line, so it finds sd_ulx
    among the modules of the module's folder, and reads that ulx.conf."""

    def __init__(self, module, ini, conf=None):
        self.dir = tempfile.mkdtemp(prefix='sd_ulx_daemon_')
        self.socket = os.path.join(self.dir, 'sock')
        cfg = os.path.join(self.dir, 'cfg')
        os.makedirs(os.path.join(cfg, 'modules'))
        os.makedirs(os.path.join(self.dir, 'log'))
        self.module_log = os.path.join(self.dir, 'log', 'sd_ulx.log')
        with open(os.path.join(cfg, 'speechd.conf'), 'w') as f:
            f.write(('' if conf else 'AddModule "ulx" "sd_ulx" "ulx.conf"\n') +
                    'DefaultModule ulx\n'
                    'DefaultLanguage "zh"\n'
                    'AudioOutputMethod "alsa"\n'
                    'AudioALSADevice "null"\n'
                    'LogLevel %d\n'
                    'LogDir "%s"\n' % (int(os.environ.get('SD_ULX_SERVER_LOGLEVEL', '3')),
                                       os.path.join(self.dir, 'log')))
        if conf:
            shutil.copy(conf, os.path.join(cfg, 'modules', 'ulx.conf'))
        else:
            with open(os.path.join(cfg, 'modules', 'ulx.conf'), 'w') as f:
                f.write('UlxIni "%s"\nLogFile "%s"\n' % (ini, self.module_log))
        env = dict(os.environ)
        env.setdefault('ULX_AUDIO_EMULATION', '1')
        env.pop('ULXINI', None)  # the module's configuration names it
        tsan = os.environ.get('SD_ULX_TSAN_LOG')
        if tsan:
            for old in glob.glob(tsan + '*'):
                os.remove(old)
            os.makedirs(os.path.dirname(tsan), exist_ok=True)
            env['TSAN_OPTIONS'] = 'halt_on_error=0:second_deadlock_stack=1:log_path=' + tsan
        # A pid file of its own: another server on the machine (a user's, or
        # a second test run) does not stop this one from starting.
        self.args = ['speech-dispatcher', '-s', '-t', '30', '-S', self.socket, '-C', cfg,
                     '-m', os.path.dirname(module), '-P', os.path.join(self.dir, 'pid')]
        self.env = env
        self.start()

    def start(self):
        self.proc = subprocess.Popen(
            self.args, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.dir, 'server.err'), 'a'), env=self.env)
        deadline = time.monotonic() + 15
        while not os.path.exists(self.socket):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError('the server did not start: ' + self.log())
            time.sleep(0.05)
        self.address = 'unix_socket:' + self.socket

    def log(self):
        out = ''
        for name in glob.glob(os.path.join(self.dir, '*.err')) + [self.module_log]:
            if os.path.exists(name):
                out += open(name, errors='replace').read()[-3000:]
        return out

    def client(self, name):
        c = speechd.SSIPClient(name, address=self.address, autospawn=False)
        c.set_output_module('ulx')
        c.set_language('zh')
        c.set_data_mode(speechd.DataMode.SSML)
        rec = Recorder()
        c._conn.set_callback(rec)
        return c, rec

    def module_pid(self):
        """The pid of the server's sd_ulx child."""
        for stat in glob.glob('/proc/[0-9]*/stat'):
            try:
                fields = open(stat).read().rsplit(')', 1)[1].split()
                comm = open(stat).read().split('(', 1)[1].rsplit(')', 1)[0]
            except OSError:
                continue
            if int(fields[1]) == self.proc.pid and comm.startswith('sd_ulx'):
                return int(stat.split('/')[2])
        return None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def restart(self):
        self.stop()
        if os.path.exists(self.socket):
            os.remove(self.socket)
        self.start()

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def msg_id(result):
    return int(result[2][0])


PHRASES = ['今天天气很好', '我们去公园散步吧', '这里有很多人', '他们在唱歌', '孩子们在玩']


def sentences(n, marks=True):
    """n sentences, each followed by a mark m1 ... mn. They end in "! ":
    the server puts its own __spd_ marks (where a pause may stop) only
    after an ASCII . ! or ? and a blank, never after a Chinese full stop."""
    s = '<speak>'
    for i in range(1, n + 1):
        s += PHRASES[i % len(PHRASES)] + '! '
        if marks:
            s += '<mark name="m%d"/>' % i
    return s + '</speak>'


def check(ok, what, server):
    if not ok:
        raise AssertionError(what + '\n--- logs ---\n' + server.log())


def case_marks(server):
    """Chinese SSML with marks: BEGIN, each mark in order, END."""
    c, rec = server.client('marks')
    try:
        text = ('<speak>你好<mark name="one"/>，今天天气很好。<mark name="two"/>'
                'Hello world。<mark name="three"/></speak>')
        m = msg_id(c.speak(text))
        check(rec.wait(m, FINAL, 20) is not None, 'no END', server)
        ev = rec.of(m)
        types = [e[1] for e in ev]
        marks = [e[2] for e in ev if e[1] == speechd.CallbackType.INDEX_MARK]
        check(types[0] == speechd.CallbackType.BEGIN, 'first event %s' % types, server)
        check(types[-1] == speechd.CallbackType.END, 'last event %s' % types, server)
        check(marks == ['one', 'two', 'three'], 'marks %s' % marks, server)
    finally:
        c.close()


def case_spd_say(server):
    """spd-say -o ulx -w returns after speaking."""
    env = dict(os.environ, SPEECHD_ADDRESS=server.address)
    start = time.monotonic()
    r = subprocess.run(['spd-say', '-o', 'ulx', '-l', 'zh', '-w', '你好，世界。'], env=env,
                       timeout=30, capture_output=True)
    check(r.returncode == 0, 'spd-say: %d %s' % (r.returncode, r.stderr), server)
    print('spd-say -w: %.0f ms' % ((time.monotonic() - start) * 1000))


def case_keys(server):
    """CHAR and KEY as a screen reader sends them: each message ends."""
    c, rec = server.client('keys')
    try:
        # The names a screen reader sends as the user types, and names of
        # no table: each is read, and each message ends.
        keys = ('ctrl_a', 'shift_kp-enter', 'alt_f4', 'double-quote', 'underscore', 'space',
                'backspace', 'kp-insert', 'kp-delete', 'caps-lock', 'control_alt_delete',
                'shift_a', 'kp-enter', 'super_l', 'nosuchkey', 'ctrl_shift_kp-foo', 'a', '_')
        for command, arg in ((('CHAR', '中'), ('CHAR', 'space'), ('CHAR', '，'), ('CHAR', 'a')) +
                             tuple(('KEY', k) for k in keys)):
            code, msg, data = c._conn.send_command(command, arg)
            check(code // 100 == 2, '%s %s: %d %s' % (command, arg, code, msg), server)
            m = int(data[0])
            e = rec.wait(m, FINAL, 10)
            check(e is not None and e[1] == speechd.CallbackType.END,
                  '%s %s ended with %r' % (command, arg, e), server)
    finally:
        c.close()


def case_spd_say_keys(server):
    """spd-say -w -k returns for a key of the table and for one of none."""
    env = dict(os.environ, SPEECHD_ADDRESS=server.address)
    for key in ('ctrl_a', 'kp-insert', 'hyper_nosuch-key'):
        r = subprocess.run(['spd-say', '-o', 'ulx', '-w', '-k', key], env=env, timeout=30,
                           capture_output=True)
        check(r.returncode == 0, 'spd-say -k %s: %d %s' % (key, r.returncode, r.stderr), server)


def case_cancel(server):
    """A long text then cancel(): CANCEL before the text's end (counted in
    its marks; the latency is printed, not judged: a busy machine may be
    slow); the next message whole."""
    c, rec = server.client('cancel')
    try:
        worst = 0
        for _ in range(5):
            m = msg_id(c.speak(sentences(300)))
            check(rec.wait(m, (speechd.CallbackType.INDEX_MARK,), 20) is not None,
                  'the long text did not start', server)
            t = time.monotonic()
            c.cancel()
            e = rec.wait(m, FINAL, 30)
            check(e is not None and e[1] == speechd.CallbackType.CANCEL, 'no CANCEL: %r' % (e,), server)
            worst = max(worst, e[0] - t)
            heard = [x for x in rec.of(m) if x[1] == speechd.CallbackType.INDEX_MARK]
            check(len(heard) < 300, 'the text ran to its end before CANCEL', server)
            m2 = msg_id(c.speak(sentences(3)))
            check(rec.wait(m2, FINAL, 20) is not None, 'the next message did not end', server)
            ev = rec.of(m2)
            marks = [x[2] for x in ev if x[1] == speechd.CallbackType.INDEX_MARK]
            check(ev[-1][1] == speechd.CallbackType.END and marks == ['m1', 'm2', 'm3'],
                  'the next message was not whole: %s' % ev, server)
        print('cancel to CANCEL, worst of 5: %.1f ms' % (worst * 1000))
    finally:
        c.close()


def case_pause(server):
    """pause stops at the server's next mark (PAUSE); resume continues from
    there: every mark of the message once, in order, then END.

    The server arms its player's pause only when it reads the module's mark,
    and with ALSA's null device (which takes any amount of audio at once)
    its player has at times passed that mark by then: the module stopped
    there and said PAUSE, but the server never reports it nor speaks again.
    Such a try starts a fresh server and is made again."""
    lost = 0
    while True:
        c, rec = server.client('pause')
        n = 200
        m = msg_id(c.speak(sentences(n)))
        check(rec.wait(m, (speechd.CallbackType.INDEX_MARK,), 20) is not None,
              'the text did not start', server)
        c.pause()
        if rec.wait(m, (speechd.CallbackType.PAUSE,), 5) is not None:
            break
        c.close()
        lost += 1
        check(lost < 8, 'no PAUSE in %d tries' % lost, server)
        server.restart()
    try:
        paused = [x[2] for x in rec.of(m) if x[1] == speechd.CallbackType.INDEX_MARK]
        check(len(paused) < n, 'paused only at the end', server)
        time.sleep(0.3)
        check(len([x for x in rec.of(m) if x[1] == speechd.CallbackType.INDEX_MARK]) == len(paused),
              'marks while paused', server)
        c.resume()
        check(rec.wait(m, FINAL, 60) is not None, 'no END after resume', server)
        ev = rec.of(m)
        marks = [x[2] for x in ev if x[1] == speechd.CallbackType.INDEX_MARK]
        check(marks == ['m%d' % i for i in range(1, n + 1)],
              'marks after resume: paused after %d, got %s' % (len(paused), marks), server)
        check(ev[-1][1] == speechd.CallbackType.END, 'last event %s' % ev[-1][1], server)
        print('paused after mark %d of %d, resumed to the end (pauses the server lost: %d)'
              % (len(paused), n, lost))
    finally:
        c.close()


def case_burst(server):
    """Many messages with random cancels from a second client thread."""
    count = int(os.environ.get('SD_ULX_DAEMON_MESSAGES', '200'))
    pid = server.module_pid()
    check(pid is not None, 'no module process', server)
    c, rec = server.client('burst')
    canceller = speechd.SSIPClient('burst-cancel', address=server.address, autospawn=False)
    canceller.set_output_module('ulx')
    done = threading.Event()
    rnd = random.Random(81)

    def cancels():
        while not done.is_set():
            time.sleep(rnd.uniform(0.02, 0.25))
            canceller.cancel(speechd.Scope.ALL)

    t = threading.Thread(target=cancels)
    t.start()
    ids = []
    try:
        for i in range(count):
            ids.append(msg_id(c.speak(sentences(rnd.randint(1, 4)))))
            time.sleep(rnd.uniform(0.0, 0.01))
    finally:
        done.set()
        t.join()
    try:
        ended = cancelled = 0
        for m in ids:
            e = rec.wait(m, FINAL, 30)
            check(e is not None, 'message %d has no END or CANCEL: %s' % (m, rec.of(m)), server)
            ended += e[1] == speechd.CallbackType.END
            cancelled += e[1] == speechd.CallbackType.CANCEL
        check(server.module_pid() == pid, 'the module restarted', server)
        print('%d messages: %d ended, %d cancelled, module pid unchanged' % (count, ended, cancelled))
    finally:
        canceller.close()
        c.close()


def case_settings(server):
    """Settings the server takes and the module cannot use: every message
    after them still ends (spd-say -w returns), and the next one too."""
    env = dict(os.environ, SPEECHD_ADDRESS=server.address)
    long_name = 'x' * 300
    for args in (['-y', 'nonexistent'], ['-l', long_name], ['-y', long_name],
                 ['-l', 'fr', '-y', 'nonexistent'], ['-t', 'child_female', '-y', 'nobody'],
                 ['-r', '100', '-p', '-100', '-y', 'nonexistent']):
        for text in ('hello', '你好。'):
            r = subprocess.run(['spd-say', '-o', 'ulx', '-w'] + args + [text], env=env,
                               timeout=30, capture_output=True)
            check(r.returncode == 0, 'spd-say %s: %d %s' % (' '.join(a[:20] for a in args),
                                                             r.returncode, r.stderr), server)
    c, rec = server.client('settings')
    try:
        # A client that keeps another module's voice, then a long KEY name.
        c.set_synthesis_voice('nonexistent')
        for text in ('<speak>你好。</speak>', '<speak>再见。</speak>'):
            m = msg_id(c.speak(text))
            e = rec.wait(m, FINAL, 20)
            check(e is not None and e[1] == speechd.CallbackType.END,
                  'after an unknown voice: %r' % (e,), server)
        code, msg, data = c._conn.send_command('KEY', 'k' * 5000)
        check(code // 100 == 2, 'KEY of 5000 letters: %d %s' % (code, msg), server)
        e = rec.wait(int(data[0]), FINAL, 30)
        check(e is not None and e[1] == speechd.CallbackType.END,
              'KEY of 5000 letters ended with %r' % (e,), server)
    finally:
        c.close()


CASES = {'marks': case_marks, 'spd_say': case_spd_say, 'keys': case_keys,
         'spd_say_keys': case_spd_say_keys, 'settings': case_settings, 'cancel': case_cancel,
         'pause': case_pause, 'burst': case_burst}


def main():
    module, ini = sys.argv[1], sys.argv[2]
    names = sys.argv[3:] or list(CASES)
    server = Server(module, ini)
    failed = []
    try:
        for name in names:
            start = time.monotonic()
            try:
                CASES[name](server)
                print('ok %s (%.1f s)' % (name, time.monotonic() - start))
            except Exception as e:  # one case's failure does not hide the others
                failed.append(name)
                print('FAILED %s: %s' % (name, e))
            sys.stdout.flush()
    finally:
        server.stop()
        tsan = os.environ.get('SD_ULX_TSAN_LOG')
        if tsan:
            for report in glob.glob(tsan + '*'):
                failed.append('tsan')
                print('ThreadSanitizer report in the module:\n' + open(report).read()[:4000])
        if not failed:
            server.remove()
    if failed:
        print('failed: ' + ' '.join(failed) + ' (files kept in %s)' % server.dir)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
