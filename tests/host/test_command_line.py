"""The command line's habits: options in both forms, --help and --version,
and the arguments that make no command."""
from host_harness import *  # noqa: F401,F403


class CommandLine(HostTestCase):
    def test_help_version_and_option_forms(self):
        for flag in ("-h", "-?", "--help"):
            with self.subTest(flag=flag):
                result = run_host(flag)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.decode().startswith("usage: zarvo-host"))
                self.assertIn("An existing OUTPUT is replaced", result.stdout.decode())
        result = run_host("--version")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode("utf-8"), "zarvo-host 0.1.0\nzarvo 出力 ver. 0.1.0 by Trelvik\n"
                                                       "converter: MMX block routine\n")
        # --name=value, '--' before an OUTPUT that starts with '-', and an
        # existing OUTPUT replaced, not appended to.
        with open(work("-x"), "wb") as f:
            f.write(b"old" * 100000)
        result = run_host("--size=64x32", "--frames=2", "--pattern=noise", "--", "-x", cwd=WORK)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.path.getsize(work("-x")), 2 * 3072)

    def test_bad_arguments(self):
        cases = [
            (["--bogus", "x"], "unknown option --bogus"),
            ([], "no OUTPUT"),
            (["--size", "720", "x"], "--size wants WIDTHxHEIGHT"),
            (["--frames", "-3", "x"], "--frames wants a count"),
            (["--frames"], "--frames needs a value"),
            (["--pattern", "plaid", "x"], "unknown pattern"),
            (["--input", "a.y4m", "--pattern", "bars", "x"], "exclude each other"),
            (["--input", "a.y4m", "--size", "64x32", "x"], "--size is for the pattern"),
            (["a", "b"], "more than one OUTPUT"),
            # A script's unset "$CLIP" or "$PLUGIN": no export of the pattern
            # over OUTPUT, no default plug-in.
            (["--input", "", "x"], "--input wants a file name, not ''"),
            (["--input=", "x"], "--input wants a file name, not ''"),
            (["--plugin", "", "x"], "--plugin wants a file name, not ''"),
            ([""], "OUTPUT is an empty name"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.assert_fails(run_host(*args), 2, message)


if __name__ == "__main__":
    unittest.main()
