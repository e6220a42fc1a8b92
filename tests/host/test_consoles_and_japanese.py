"""Japanese on a console in each locale, and names outside the ANSI code
page the plug-in is handed."""
from host_harness import *  # noqa: F401,F403


class ConsolesAndJapanese(HostTestCase):
    def test_japanese_reads_right_on_a_console(self):
        # UTF-8 bytes written to a console in another code page show as
        # mojibake; zarvo-host writes a console in its own characters.
        for lang in ("ja_JP.UTF-8", "C.UTF-8"):
            env = {k: v for k, v in ENV.items() if k not in ("LC_ALL", "LC_CTYPE")}
            env["LANG"] = lang
            with self.subTest(lang=lang):
                # Each line whole, and nothing after it.
                terminal = Terminal(columns=160)
                self.assertEqual(terminal.run("--about", env=env), 0)
                lines = terminal.text().splitlines()
                self.assertEqual(lines[0], "name:        zarvo 出力")
                self.assertEqual(lines[2], "about:       zarvo 出力 ver. 0.1.0 by Trelvik")
                terminal = Terminal(columns=160)
                self.assertEqual(terminal.run("--size", "1920x1080", "--frames", "1", "NUL", env=env), 1)
                lines = terminal.text().splitlines()
                self.assertEqual(lines[0], CAPTION + ": 画像の幅と高さは 16 の倍数の必要があります")
                self.assertTrue(lines[1].startswith("failed: 0 frames"), lines)
                self.assertNotIn("note:", terminal.text())
        # A locale that is not UTF-8: Wine's console shows '?', and says why
        # in words it can show, once.
        env = dict(ENV, LC_ALL="C")
        terminal = Terminal(columns=200)
        self.assertEqual(terminal.run("--size", "1920x1080", "--frames", "1", "NUL", env=env), 1)
        text = terminal.text()
        self.assertEqual(text.count("note: the terminal's locale (C) is not UTF-8, so Wine's console shows Japanese "
                                    "as '?'; run with LC_ALL=C.UTF-8"), 1, text)

    def test_names_outside_the_ansi_code_page(self):
        for name in ("O.zarvo", "e2.zarvo"):
            with open(work(name), "wb") as f:
                f.write(b"keep")
        # In the code page: exported under its own name, its look-alike kept.
        result = run_host("--size", "16x16", "--frames", "2", work("é2.zarvo"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.path.getsize(work("é2.zarvo")), 2 * 384)
        self.assertIn("exported " + work("é2.zarvo"), result.stderr.decode("utf-8"))
        # Not in it: refused, naming the character; nothing written.
        self.assert_fails(run_host("--size", "16x16", "--frames", "2", work("Ω.zarvo")), 2,
                          "Ω (U+03A9)")
        self.assertFalse(os.path.exists(work("Ω.zarvo")))
        for name in ("O.zarvo", "e2.zarvo"):
            with open(work(name), "rb") as f:
                self.assertEqual(f.read(), b"keep", name)
        # Under a Japanese locale already, no locale gives the character:
        # the advice is to drop it, not to change the locale.
        japanese = run_host("--size", "16x16", "--frames", "2", work("花火🎆.zarvo"), env={"LC_ALL": "ja_JP.UTF-8"})
        self.assert_fails(japanese, 2, "🎆 (U+1F386): code page 932, the one the plug-in is given names in, has no "
                                       "such character; drop it from the name, or put another in its place")
        self.assertNotIn("LANG=", japanese.stderr.decode())
        self.assertFalse(os.path.exists(work("花火🎆.zarvo")))


if __name__ == "__main__":
    unittest.main()
