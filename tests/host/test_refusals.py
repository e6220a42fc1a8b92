"""What zarvo-host refuses before it opens a file, by what each name really
opens, so that no file of the user's is touched."""
from host_harness import *  # noqa: F401,F403


class RefusalsBeforeAnythingOpens(HostTestCase):
    def test_refuses_an_output_that_is_the_input_the_plugin_or_itself(self):
        victim = work("victim.y4m")
        link = work("victim-link.y4m")
        plugin = work("victim.auo")
        cases = [
            # (arguments, the file that must stay as it is, message)
            (["--input", victim, victim], victim, "OUTPUT is the input file"),
            (["--input", victim, victim.upper().replace("Y4M", "y4m")], victim, "OUTPUT is the input file"),
            (["--input", "victim.y4m", "Z:" + victim.replace("/", "\\")], victim, "OUTPUT is the input file"),
            (["--input", link, victim], victim, "OUTPUT is the input file"),
            (["--frames", "1", "--plugin", plugin, plugin], plugin, "OUTPUT is the plug-in"),
            (["--frames", "1", HOST], HOST, "OUTPUT is zarvo-host itself"),
        ]
        for args, keep, message in cases:
            with self.subTest(args=args):
                self.copy_of(work("six.y4m"), "victim.y4m")
                self.copy_of(PLUGIN, "victim.auo")
                if os.path.lexists(link):
                    os.remove(link)
                os.symlink(victim, link)
                with open(keep, "rb") as f:
                    before = f.read()
                self.assert_fails(run_host(*args, cwd=WORK), 2, message)
                with open(keep, "rb") as f:
                    self.assertTrue(f.read() == before, "the file was touched")

    def test_standard_input_or_output_that_is_the_output_or_input_file(self):
        # The shell opens these files, not zarvo-host: the identity comes from
        # what standard input and output really are.
        victim = work("stdin-victim.y4m")
        os.makedirs(work("sub"), exist_ok=True)
        spellings = ["stdin-victim.y4m", "./stdin-victim.y4m", "sub/../stdin-victim.y4m", "STDIN-VICTIM.Y4M",
                     victim, "Z:" + victim.replace("/", "\\")]
        for output in spellings:
            with self.subTest(output=output):
                self.copy_of(work("six.y4m"), "stdin-victim.y4m")
                with open(victim, "rb") as clip:
                    self.assert_fails(run_host("--input", "-", output, stdin=clip, cwd=WORK), 2,
                                      "OUTPUT is the input file")
                with open(victim, "rb") as f:
                    self.assertTrue(f.read() == self.six, "the clip was touched")
        # Appending to the file being read.
        self.copy_of(work("six.y4m"), "stdin-victim.y4m")
        with open(victim, "ab") as tail:
            self.assert_fails(run_host("--input", victim, "-", stdout=tail), 2,
                              "OUTPUT is the input file: standard output")
        with open(victim, "rb") as f:
            self.assertTrue(f.read() == self.six, "the clip was appended to")
        # A pipe stays a pipe, and another file is another file.
        with open(work("six.y4m"), "rb") as clip, open(self.output, "wb") as out:
            self.assertEqual(run_host("--input", "-", "-", stdin=clip, stdout=out).returncode, 0)
        self.assertEqual(os.path.getsize(self.output), 6 * self.frame_bytes)

    def test_paths_that_name_a_file_descriptor_are_refused(self):
        pattern = ["--size", "16x16", "--frames", "2"]
        cases = [
            (pattern + ["/dev/stdout"], "use - for standard output"),
            (pattern + ["/dev/stderr"], "use - for standard output"),
            (pattern + ["/dev/fd/1"], "use - for standard output"),
            (pattern + ["/proc/self/fd/1"], "use - for standard output"),
            (pattern + ["Z:\\dev\\stdout"], "use - for standard output"),
            (pattern + ["z:\\DEV\\.\\STDOUT"], "use - for standard output"),
            (pattern + ["/dev/./fd/../stdout"], "use - for standard output"),
            # Climbs from the run's own folder, at whatever depth it sits.
            (pattern + [os.path.relpath("/dev/fd/2", WORK)], "use - for standard output"),
            (pattern + ["stdout-link.zarvo"], "use - for standard output"),
            (pattern + ["fd-link.zarvo"], "use - for standard output"),
            (["--input", "stdin-link.y4m", "o.zarvo"], "use - for standard input"),
            (["--input", "/dev/stdin", "o.zarvo"], "use - for standard input"),
            (["--input", "Z:\\dev\\fd\\0", "o.zarvo"], "use - for standard input"),
        ]
        for link, target in (("stdout-link.zarvo", "/dev/stdout"), ("fd-link.zarvo", "/proc/self/fd/1"),
                             ("stdin-link.y4m", "/dev/stdin")):
            if os.path.lexists(work(link)):
                os.remove(work(link))
            os.symlink(target, work(link))
        for args, hint in cases:
            with self.subTest(args=args):
                result = run_host(*args, stdin=self.six, cwd=WORK)
                self.assert_fails(result, 2, "names a file descriptor")
                self.assertIn(hint, result.stderr.decode())
                self.assertEqual(result.stdout, b"")
        self.assertFalse(os.path.exists(work("o.zarvo")))
        # Devices that are the same whoever opens them still work; what is
        # discarded has nothing to read back.
        for discard in ("/dev/null", "NUL", "nul"):
            with self.subTest(output=discard):
                result = run_host("--size", "16x16", "--frames", "2", discard)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr.decode().splitlines(),
                                 [l for l in result.stderr.decode().splitlines() if l.startswith("exported ")])

    def test_windows_device_names_are_refused_before_anything_opens(self):
        names = ["CONIN$", "CONOUT$", "conout$", "CON:", "AUX:", "com1:", "sub/nul", "sub\\NUL.zarvo",
                 "CON.a.zarvo", "lpt9.y4m"]
        for name in names:
            with self.subTest(name=name):
                self.assert_fails(run_host("--size", "16x16", "--frames", "1", name, cwd=WORK), 2,
                                  "is the name of a device")
        self.assert_fails(run_host("--input", "CONIN$", self.output), 2, "is the name of a device")
        self.assertEqual(run_host("--size", "16x16", "--frames", "1", "NUL").returncode, 0)

    def test_names_that_would_open_another_file_than_the_one_named(self):
        # A current folder deeper than Windows programs take: Wine starts the
        # program in C:\windows, where a relative name would land.
        deep = os.path.join(WORK, *["deep-folder-" + "x" * 40] * 6)
        os.makedirs(deep, exist_ok=True)
        result = run_host("--size", "16x16", "--frames", "1", "deep.zarvo", cwd=deep)
        self.assert_fails(result, 2, "is too deep for Windows programs", lines=6)
        self.assertFalse(os.path.exists(os.path.join(deep, "deep.zarvo")))
        # A full path from there is what it says.
        self.assertEqual(run_host("--size", "16x16", "--frames", "1", self.output, cwd=deep).returncode, 0)
        self.assertEqual(os.path.getsize(self.output), 384)
        # A locale that cannot hold the name: Wine would make another.
        result = run_host("--size", "16x16", "--frames", "1", "café.zarvo", cwd=WORK, env={"LC_ALL": "C"})
        self.assert_fails(result, 2, "use a UTF-8 locale")
        self.assertEqual([n for n in os.listdir(WORK) if n.startswith("caf")], [])

    def test_raw_frames_are_not_written_onto_a_terminal(self):
        terminal = Terminal()
        self.assertEqual(terminal.run("--size", "16x16", "--frames", "2", "-"), 2)
        # The refusal, and nothing else on the screen.
        self.assertRegex(terminal.text().replace("\n", ""), r"^zarvo-host: standard output is a terminal; .*\(\| \.\.\.\)$")
        # OUTPUT named after the terminal itself, by its own name.
        terminal = Terminal(columns=200)
        name = os.ttyname(terminal.follower)
        self.assertEqual(terminal.run("--size", "16x16", "--frames", "2", name), 2)
        self.assertEqual(terminal.text(), "zarvo-host: OUTPUT " + name + " is a terminal; raw frames are no text to show")

    def test_sizes_too_large_for_the_process(self):
        for size in ("65536x65536", "46352x46352", "32768x32768"):
            with self.subTest(size=size):
                self.assert_fails(run_host("--size", size, "--frames", "1", "NUL"), 2,
                                  "no 32-bit process can hold")
        # Within what a process may hold, beyond what it gets: zarvo-host
        # or the plug-in says there is not enough memory.
        result = run_host("--size", "30000x30000", "--frames", "1", "NUL")
        stderr = result.stderr.decode("utf-8")
        self.assertEqual(result.returncode, 1, stderr)
        self.assertRegex(stderr, "not enough memory|メモリが足りません")

    def test_pad_refuses_odd_sizes(self):
        for size in ("1919x1080", "1920x1081", "17x17"):
            with self.subTest(size=size):
                self.assert_fails(run_host("--pad", "--size", size, "--frames", "1", "NUL"), 2,
                                  f"--pad: {size} cannot be padded: 4:2:0 needs an even width and height")

    def test_an_output_that_ends_in_a_slash_is_named_for_what_it_is(self):
        # Tab completion leaves a slash: a folder that does not exist, a file
        # where a folder is meant, a folder that is one.
        with open(work("a-file.zarvo"), "wb") as f:
            f.write(b"keep")
        os.makedirs(work("a-folder"), exist_ok=True)
        cases = [
            ("newdir/", "OUTPUT newdir/ ends in a slash, as a folder does, and there is no folder newdir; name a file "
                        "(newdir.zarvo)"),
            ("a-file.zarvo/", "OUTPUT a-file.zarvo/ ends in a slash, as a folder does, but a-file.zarvo is a file; "
                              "drop the slash"),
            ("a-folder/", "OUTPUT a-folder/ is a folder; name a file in it (a-folder/clip.zarvo)"),
            ("a-folder\\", "OUTPUT a-folder\\ is a folder; name a file in it (a-folder\\clip.zarvo)"),
        ]
        for output, message in cases:
            with self.subTest(output=output):
                result = run_host("--size", "16x16", "--frames", "1", output, cwd=WORK)
                self.assert_fails(result, 2, "zarvo-host: " + message + "\n", lines=1)
        self.assertFalse(os.path.exists(work("newdir")))
        with open(work("a-file.zarvo"), "rb") as f:
            self.assertEqual(f.read(), b"keep")
        self.assertEqual(os.listdir(work("a-folder")), [])


if __name__ == "__main__":
    unittest.main()
