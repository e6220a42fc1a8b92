"""What goes wrong once an export runs: the plug-in's refusal, files that
cannot be opened, full disks, closed readers, memory and crashes, each
said with its reason and what reached OUTPUT."""
from host_harness import *  # noqa: F401,F403


class FailuresDuringAnExport(HostTestCase):
    def test_failures_name_their_reason_after_the_plugins_box(self):
        with open(work("stale.zarvo"), "wb") as f:
            f.write(b"\x07" * (10 * 1920 * 1080 * 3 // 2))
        with open(work("odd.y4m"), "wb") as f:
            f.write(b"YUV4MPEG2 W64 H40 F25:1 C422\nFRAME\n" + bytes(2 * 64 * 40))
        with open(work("odd.y4m"), "rb") as f:
            odd = f.read()
        size_text = CAPTION + ": 画像の幅と高さは 16 の倍数の必要があります"
        open_text = CAPTION + ": 出力ファイルが開けません"
        write_text = CAPTION + ": ファイルにデータを書き込めませんでした"
        full_hd = ("1920x1080: zarvo.auo needs widths and heights that are multiples of 16; "
                   "pad to 1920x1088 (zarvo-host --pad, or ffmpeg -vf pad=1920:1088) or crop to 1920x1072")
        cases = [
            # (arguments, standard input, the lines expected, in order)
            (["--size", "1920x1080", "--frames", "1", "stale.zarvo"], None,
             [size_text, "failed: 0 frames", "zarvo-host: " + full_hd]),
            (["--input", "-", "-"], odd,
             [size_text, "failed: 0 frames", "zarvo-host: 64x40: zarvo.auo needs widths and heights that are "
              "multiples of 16; pad to 64x48 (zarvo-host --pad, or ffmpeg -vf pad=64:48) or crop to 64x32"]),
            (["--size", "64x32", "--frames", "3", "Z:\\dev\\full"], None,
             [write_text, "failed: 0 frames", "zarvo-host: cannot write Z:\\dev\\full: disk full"]),
        ] + [
            (["--size", "64x32", "--frames", "3", name], None,
             [open_text, "failed: 0 frames", f"zarvo-host: cannot write {name}: {name} is not a valid file name"])
            for name in ("a?b.zarvo", "a*b.zarvo", "a<b.zarvo", "a|b.zarvo")
        ]
        for args, stdin, lines in cases:
            with self.subTest(args=args):
                result = run_host(*args, stdin=stdin, cwd=WORK)
                stderr = result.stderr.decode("utf-8")
                self.assertEqual(result.returncode, 1, stderr)
                self.assertEqual(result.stdout, b"", "nothing reached standard output")
                at = 0
                for line in lines:
                    found = stderr.find(line, at)
                    self.assertGreaterEqual(found, at, f"{line!r} after {stderr[:at]!r} in:\n{stderr}")
                    at = found + len(line)
                self.assertNotIn("ends inside", stderr, "nothing is said about a file the plug-in did not open")
                self.assertIn("the plug-in did not complete the export to", stderr.splitlines()[-1])
        self.assertEqual(os.path.getsize(work("stale.zarvo")), 10 * 1920 * 1080 * 3 // 2, "stale.zarvo kept")
        for name in ("a?b.zarvo", "a*b.zarvo", "a<b.zarvo", "a|b.zarvo"):
            self.assertFalse(os.path.exists(work(name)), name)

    def test_gui_errors_prints_the_box_it_cannot_show(self):
        # No display at all, and one that does not answer: the plug-in's
        # reason is printed as without --gui-errors.
        for env in ({}, {"DISPLAY": ":77"}):
            with self.subTest(env=env):
                result = run_host("--gui-errors", "--size", "1920x1080", self.output, env=env)
                self.assert_fails(result, 1, CAPTION + ": 画像の幅と高さは 16 の倍数の必要があります\n")

    def test_open_failures_are_explained(self):
        # Folders as the user spelled them, never as Wine maps them.
        cases = [(work("no-folder") + "/out.zarvo", "the folder " + work("no-folder") + " does not exist"),
                 ("no-folder/out.zarvo", "the folder no-folder does not exist"),
                 (WORK, "it is a folder")]
        for output, message in cases:
            with self.subTest(output=output):
                # The plug-in's box, the summary, zarvo-host's reason, the failure.
                self.assert_fails(run_host("--size", "16x16", "--frames", "1", output, cwd=WORK), 1, message, lines=4)
        self.assert_fails(run_host("--size", "16x16", "--frames", "1", "AUX.zarvo", cwd=WORK), 2,
                          "is the name of a device")
        self.assert_fails(run_host("--input", work("missing.y4m"), self.output), 1,
                          "cannot read input " + work("missing.y4m") + ": file not found")

    def test_open_failures_say_what_the_system_said(self):
        with open(work("plain.y4m"), "wb") as f:
            f.write(self.six)
        long_name = work("n" * 300 + ".zarvo")
        cases = [
            (["--size", "16x16", "--frames", "1", work("plain.y4m") + "/x.zarvo"], 1, "a file is in the way"),
            (["--size", "16x16", "--frames", "1", long_name], 1, "the name is too long"),
            (["--input", work("nodir") + "/x.y4m", self.output], 1,
             "cannot read input " + work("nodir") + "/x.y4m: the folder "),
            (["--input", work("plain.y4m") + "/x.y4m", self.output], 1, "a file is in the way"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                self.assert_fails(run_host(*args), status, message)

    def test_a_folder_as_input_is_named_a_folder(self):
        self.assert_fails(run_host("--input", WORK, self.output), 1, f"cannot read input {WORK}: it is a folder")

    def test_failed_write_says_what_is_on_disk(self):
        # A file size limit stands in for a full disk: 8 frames and a half fit.
        frame = 64 * 32 * 3 // 2

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (8 * frame + frame // 2,) * 2)

        result = run_host("--size", "64x32", "--frames", "20", self.output, preexec_fn=limit_file_size)
        stderr = result.stderr.decode()
        self.assertEqual(result.returncode, 1, stderr)
        self.assertIn("failed: 8 frames", stderr)
        self.assertIn(f"the file ends inside frame 8 ({frame // 2} of its {frame} bytes)", stderr)
        self.assertEqual(os.path.getsize(self.output), 8 * frame + frame // 2)

    def test_a_full_disk_is_named(self):
        # A file system of 64 KiB, full part way into a frame.
        disk = work("small-disk")
        os.makedirs(disk, exist_ok=True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk],
                          stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("mounting a small file system needs root")
        self.addCleanup(subprocess.run, ["umount", disk])
        output = os.path.join(disk, "full.zarvo")
        frame = 64 * 32 * 3 // 2
        result = run_host("--size", "64x32", "--frames", "100", output)
        stderr = result.stderr.decode()
        self.assertEqual(result.returncode, 1, stderr)
        whole, rest = divmod(os.path.getsize(output), frame)
        self.assertIn(f"failed: {whole} frames", stderr)
        self.assertIn(f"the file ends inside frame {whole} ({rest} of its {frame} bytes)", stderr)
        self.assertIn(f"zarvo-host: cannot write {output}: disk full\n", stderr)

    def test_a_full_disk_behind_standard_output(self):
        with open("/dev/full", "wb") as full:
            with Captured() as captured:
                process = start_host("--size", "64x32", "--frames", "3", "-", stdin=subprocess.DEVNULL,
                                     stdout=full, stderr=captured.err)
                self.assertEqual(wait_for(process, ["-", ">/dev/full"]), 1)
                stderr = captured.read(captured.err).decode("utf-8")
        self.assertIn("zarvo-host: cannot write standard output: disk full\n", stderr)
        self.assertNotIn("closed by its reader", stderr)

    def test_closed_and_full_standard_streams(self):
        def close_both():
            os.close(1)
            os.close(2)

        # Wine hands the closed descriptors to its own files; the status must
        # survive that.
        for args, status in ((["--bogus"], 2), (["--size", "1920x1080", "--frames", "1", "NUL"], 1),
                             (["--size", "16x16", "--frames", "1", "NUL"], 0)):
            with self.subTest(args=args):
                self.assertEqual(run_host(*args, preexec_fn=close_both).returncode, status)
        for args in (["--version"], ["--about"], ["--help"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                self.assert_fails(run_host(*args, stdout=full), 1, "cannot write standard output: disk full")

    def test_a_closed_reader_of_standard_output_is_named(self):
        # Its read end closed before a byte is written: every write fails.
        for args in (["--version"], ["--help"], ["--about"], ["--size", "16x16", "--frames", "1", "-"]):
            with self.subTest(args=args):
                read, write = os.pipe()
                os.close(read)
                try:
                    result = run_host(*args, stdout=os.fdopen(write, "wb", closefd=False))
                finally:
                    os.close(write)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("standard output was closed by its reader", result.stderr.decode())
                self.assertNotIn("Invalid argument", result.stderr.decode())

    def test_dash_ends_when_the_reader_goes_away(self):
        # The reader takes 1.5 frames and goes; the summary counts what
        # standard output took, which is at most a pipe's worth more.
        frame = 640 * 480 * 3 // 2
        args = ["--size", "640x480", "--frames", "100000", "--quiet", "-"]
        with Captured() as captured:
            process = start_host(*args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=captured.err)
            reader = process.stdout.fileno()
            capacity = pipe_capacity(reader)
            # Straight from the pipe, so that no buffer takes more.
            taken = 0
            while taken < frame + frame // 2:
                chunk = os.read(reader, frame + frame // 2 - taken)
                self.assertTrue(chunk, "standard output ended early")
                taken += len(chunk)
            process.stdout.close()
            self.assertEqual(wait_for(process, args, timeout=20), 1)
            stderr = captured.read(captured.err).decode("utf-8")
        self.assertIn(CAPTION + ": ファイルにデータを書き込めませんでした", stderr)
        self.assertIn("failed: 1 frame in ", stderr)
        said = int(re.search(r"standard output ends inside frame 1 \((\d+) of its 460800 bytes\)", stderr)[1])
        self.assertTrue(taken <= frame + said <= taken + capacity, f"took {taken}, pipe {capacity}: {stderr}")
        self.assertIn("standard output was closed by its reader", stderr)

    def test_memory_that_runs_out_names_the_frame(self):
        # The pattern's own frame, or the one --pad pads it into.
        self.assert_fails(run_host("--size", "30000x30000", "--frames", "1", "NUL"), 1,
                          "not enough memory for a 30000x30000 frame (1800000000 bytes)")
        self.assert_fails(run_host("--pad", "--size", "16382x16382", "--frames", "1", "NUL"), 1,
                          "not enough memory for a 16384x16384 frame (536870912 bytes) to pad 16382x16382 into")

    def test_a_plugin_that_crashes_ends_with_the_summary(self):
        # Each fault raised for real in the plug-in, and named by its code.
        faults = [("", "access violation", "0xC0000005"), ("illegal instruction", "illegal instruction", "0xC000001D"),
                  ("integer division by zero", "integer division by zero", "0xC0000094"),
                  ("breakpoint", "breakpoint", "0x80000003")]
        for with_, name, code in faults:
            with self.subTest(fault=name):
                result = run_host("--plugin", CRASHING_PLUGIN, "--size", "16x16", "--frames", "5", self.output,
                                  env={"ZARVO_CRASH_WITH": with_})
                stderr = result.stderr.decode()
                self.assertEqual(result.returncode, 1, stderr)
                self.assertIn("failed: 2 frames", stderr)
                self.assertRegex(stderr, r"zarvo-host: the plug-in crashed: " + name + r" \(exception " + code +
                                         r"\) at crashing_plugin\.auo\+0x[0-9A-F]+\n")
                self.assertNotIn("Unhandled", stderr)
                self.assertEqual(os.path.getsize(self.output), 2 * 384)

if __name__ == "__main__":
    unittest.main()
