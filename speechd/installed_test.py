#!/usr/bin/python3
"""The installed sd_ulx under the real speech server, as installed.

  installed_test.py MODULE_DIR ULX_CONF

Starts speech-dispatcher on a private socket with MODULE_DIR (where the
install put sd_ulx) as its module folder and the installed ulx.conf, and
no AddModule line: the server has to find the module by itself. Then the
module must be listed, list voices of Chinese and of English, and speak a
Chinese and an English text to their end.
"""
import os
import sys

import speechd

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from daemon_test import FINAL, Recorder, Server  # noqa: E402

TEXTS = [('zh', '你好，世界。'), ('en', 'The weather is fine today.')]


def main():
    module_dir, conf = sys.argv[1], sys.argv[2]
    server = Server(os.path.join(module_dir, 'sd_ulx'), None, conf=conf)
    failed = []

    def check(ok, what):
        if not ok:
            failed.append(what)
            print('FAILED: ' + what)

    try:
        c = speechd.SSIPClient('installed', address=server.address, autospawn=False)
        try:
            modules = c.list_output_modules()
            check('ulx' in modules, 'the server did not find the module: %s' % (modules,))
            c.set_output_module('ulx')
            voices = c.list_synthesis_voices()
            languages = sorted({v[1].split('-')[0] for v in voices})
            print('voices: %d, languages %s' % (len(voices), ' '.join(languages)))
            check({'zh', 'en'} <= set(languages), 'voices of %s only' % languages)
            rec = Recorder()
            c._conn.set_callback(rec)
            for lang, text in TEXTS:
                c.set_language(lang)
                m = int(c.speak(text)[2][0])
                e = rec.wait(m, FINAL, 30)
                types = [x[1] for x in rec.of(m)]
                check(e is not None and e[1] == speechd.CallbackType.END and
                      speechd.CallbackType.BEGIN in types,
                      '%s "%s" did not speak to its end: %s' % (lang, text, types))
                print('%s: %s' % (lang, ' '.join(str(t) for t in types)))
        finally:
            c.close()
    finally:
        server.stop()
    if failed:
        print(server.log())
        print('files kept in ' + server.dir)
        return 1
    server.remove()
    return 0


if __name__ == '__main__':
    sys.exit(main())
