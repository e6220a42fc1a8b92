"""Both readmes' commands as a user types them, on a real-looking clip."""
from host_harness import *  # noqa: F401,F403


class Readmes(HostTestCase):
    def run_recipes(self, script, folder):
        """Commands as a readme gives them, with the test's own zarvo-host
        for 'wine zarvo-host.exe' (README.md) or 'zarvo-host.exe'
        (readme.txt), in `folder` beside clip.mp4."""
        host = " ".join(shlex.quote(word) for word in WINE + [HOST])
        script = re.sub(r"(wine )?zarvo-host\.exe", lambda m: host, script)
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(work("clip.mp4"), os.path.join(folder, "clip.mp4"))
        result = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=folder, env=ENV,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr.decode("utf-8", "replace")[-2000:])
        return result

    def decoded(self, path):
        return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"],
                              capture_output=True, check=True).stdout

    def assert_clip_made(self, path, frames, audio=True):
        info = self.probe(path)
        self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                         ("1920", "1080", "30000/1001", str(frames)), path)
        streams = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0",
                                  path], capture_output=True, check=True).stdout.decode().split()
        self.assertEqual(streams, ["video", "audio"] if audio else ["video"], path)

    def test_the_reference_has_an_entry_for_every_option_and_format(self):
        # What --help prints comes from the tables of options, writers and
        # readers; docs/zarvo-host.md has one entry for each, and no more.
        usage = run_host("--help").stdout.decode()
        options = re.findall(r"^  (--[a-z0-9-]+)", usage.split("Formats (")[0], re.M)
        writers = re.findall(r"^  (\w+) ", usage[usage.index("Formats ("):usage.index("Input formats")], re.M)
        readers = re.findall(r"^  (\w+) ", usage[usage.index("Input formats"):usage.index("Exit status")], re.M)
        with open(os.path.join(SOURCE_DIR, "docs", "zarvo-host.md"), encoding="utf-8") as f:
            reference = f.read()
        def entries(heading, following):
            part = reference[reference.index(heading):reference.index(following)]
            return re.findall(r"^### `([^` ]+)[^`]*`", part, re.M)
        self.assertEqual(sorted(entries("## Options", "## Formats")), sorted(options))
        self.assertEqual(entries("## Formats (OUTPUT)", "## Input formats"), writers)
        self.assertEqual(entries("## Input formats", "## Exit statuses"), readers)
        for status in ("0", "1", "2", "130"):
            self.assertIn(f"| {status} |", reference)
        self.assertIn("Exit status: 0 exported", usage)

    def test_readme_recipes(self):
        # A 1080p 29.97 4:2:0 clip with sound, as a camera or an editor gives it.
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=48000", "-t", "0.3", "-pix_fmt", "yuv420p", "-c:v", "libx264",
               "-preset", "ultrafast", "-c:a", "aac", "-shortest", work("clip.mp4"))
        frames = int(self.probe(work("clip.mp4"))["nb_read_frames"])
        ffmpeg("-i", work("clip.mp4"), "-c:v", "libx264", "-crf", "18", "-c:a", "copy", work("direct.mp4"))
        direct = self.decoded(work("direct.mp4"))
        block = readme_md_block("## From a clip")
        english, japanese = readme_txt_block("From a clip ("), readme_txt_block("クリップから（")
        self.assertEqual(english, japanese, "both languages give the same commands")
        for name, script, zarvo in (("README.md", block, "clip.zarvo"), ("readme.txt", english, "c.zarvo")):
            with self.subTest(readme=name):
                folder = work("recipes-" + name)
                self.run_recipes(script, folder)
                # libx264 in ffmpeg: the clip's size, rate, frames and sound,
                # and its decoded frames those of a direct encode.
                self.assert_clip_made(os.path.join(folder, "out.mp4"), frames)
                self.assertTrue(self.decoded(os.path.join(folder, "out.mp4")) == direct,
                                "the pipeline's frames are not the direct encode's")
                # x264, through Matroska, and the sound added after.
                self.assert_clip_made(os.path.join(folder, "out-x264.mp4"), frames)
                # Raw frames, read back with what the closing line gave.
                self.assertEqual(os.path.getsize(os.path.join(folder, zarvo)), frames * 1920 * 1080 * 3 // 2)
                self.assert_clip_made(os.path.join(folder, "from-zarvo.mp4"), frames, audio=False)

    def test_readme_lines_that_read_a_host_export_back(self):
        # A .zarvo as the host would export it, 1920x1088 at 30 fps, read back
        # by the lines both readmes give for it.
        folder = work("host-export")
        os.makedirs(folder, exist_ok=True)
        result = run_host("--size", "1920x1088", "--rate", "30", "--frames", "5", "--quiet",
                          os.path.join(folder, "clip.zarvo"))
        self.assertEqual(result.returncode, 0, result.stderr)
        block = readme_md_block("Encode it / エンコード:")
        self.assertIn("clip.zarvo", block)
        txt_block = readme_txt_block("* Reading a .zarvo back", paragraph=2)
        self.assertIn("clip.zarvo", txt_block)
        for name, script in (("README.md", block), ("readme.txt", txt_block)):
            with self.subTest(readme=name):
                for made in ("clip-x264.mp4", "clip.mkv"):
                    if os.path.exists(os.path.join(folder, made)):
                        os.remove(os.path.join(folder, made))
                run = subprocess.run(["bash", "-e", "-c", script], cwd=folder, env=ENV, stdin=subprocess.DEVNULL,
                                     capture_output=True, timeout=TIMEOUT)
                self.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace")[-1500:])
                info = self.probe(os.path.join(folder, "clip-x264.mp4"))
                self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                                 ("1920", "1088", "30/1", "5"))
                if name == "README.md":
                    info = self.probe(os.path.join(folder, "clip.mkv"))
                    self.assertEqual((info["width"], info["height"], info["nb_read_frames"]), ("1920", "1088", "5"))

    def test_readme_checksum_lines_differ_in_the_software_line_alone(self):
        # A 1080p 29.97 4:2:0 clip, as a camera gives it; the readmes compare
        # ffmpeg's frame checksums of it with zarvo-host's.
        folder = work("checksums")
        os.makedirs(folder, exist_ok=True)
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-frames:v", "3",
               "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", os.path.join(folder, "clip.mp4"))
        ffmpeg("-i", os.path.join(folder, "clip.mp4"), "-f", "yuv4mpegpipe", os.path.join(folder, "clip.y4m"))
        host = " ".join(shlex.quote(word) for word in WINE + [HOST])
        # README.md: diff, in bash, shows the #software lines and no other.
        script = re.sub(r"(wine )?zarvo-host\.exe", lambda m: host, readme_md_block("`--format framemd5`:"))
        run = subprocess.run(["bash", "-c", script], cwd=folder, env=ENV, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=TIMEOUT)
        self.assertEqual(run.returncode, 1, run.stderr.decode("utf-8", "replace")[-1500:])
        self.assertRegex(run.stdout.decode(), r"^4c4\n< #software: Lavf[0-9.]+\n---\n> #software: zarvo-host 0\.1\.0\n$")
        # readme.txt: the two files, compared as cmd's fc would.
        for name, start in (("English", "To check the conversion"), ("Japanese", "変換が正確か確かめるには")):
            with self.subTest(readme=name):
                # Run again over the files of the last run, as a user would.
                lines = readme_txt_block(start).strip().splitlines()
                self.assertEqual(lines[-1].split(), ["fc", "ff.framemd5", "zh.framemd5"])
                script = re.sub(r"zarvo-host\.exe", lambda m: host, "\n".join(lines[:-1]))
                run = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=folder, env=ENV,
                                     stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
                self.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace")[-1500:])
                with open(os.path.join(folder, "ff.framemd5")) as f, open(os.path.join(folder, "zh.framemd5")) as g:
                    theirs, ours = f.read().splitlines(), g.read().splitlines()
                self.assertEqual(len(theirs), 13)  # ten header lines, three frames
                self.assertEqual([(a, b) for a, b in zip(theirs, ours) if a != b],
                                 [(theirs[3], "#software: zarvo-host 0.1.0")])

    def test_readme_txt_files_and_a_folder_in_cmd(self):
        # readme.txt's users type at cmd, in the folder zarvo-host.exe is in:
        # a file by its name, and every .y4m of the folder with for.
        folder = work("cmd-folder")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(HOST, folder)
        shutil.copy(PLUGIN, os.path.join(folder, "zarvo.auo"))
        source("testsrc2", "64x32", 2, "yuv420p", "yuv4mpegpipe", os.path.join(folder, "clip.y4m"))
        shutil.copy(os.path.join(folder, "clip.y4m"), os.path.join(folder, "b c.y4m"))
        for name, start in (("English", "A YUV4MPEG2 file goes to --input"), ("Japanese", "YUV4MPEG2 のファイルは")):
            with self.subTest(readme=name):
                for made in ("clip.zarvo", "b c.zarvo"):
                    if os.path.exists(os.path.join(folder, made)):
                        os.remove(os.path.join(folder, made))
                lines = readme_txt_block(start).strip().splitlines()
                self.assertEqual(len(lines), 2, lines)
                typed = os.path.join(folder, "typed.txt")
                with open(typed, "wb") as f:
                    f.write(("\r\n".join(line.strip() for line in lines) + "\r\nexit\r\n").encode("ascii"))
                with open(typed, "rb") as stdin, Captured() as captured:
                    process = subprocess.Popen(["wine", "cmd", "/q", "/d"], cwd=folder, env=SHELL_ENV, stdin=stdin,
                                               stdout=captured.out, stderr=captured.err)
                    self.assertEqual(wait_for(process, ["cmd", "<", typed]), 0, captured.read(captured.out))
                for made in ("clip.zarvo", "b c.zarvo"):
                    self.assertEqual(os.path.getsize(os.path.join(folder, made)), 2 * 64 * 32 * 3 // 2, made)

    def test_readme_lines_that_probe_a_host_export(self):
        # A host export at 1920x1088, 30 fps, no size typed: --probe says it,
        # and the one line reaches x264, in README.md's shell and readme.txt's
        # lines alike.
        folder = work("probed-export")
        os.makedirs(folder, exist_ok=True)
        ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1088:rate=30", "-frames:v", "5", "-pix_fmt", "yuv420p",
               "-f", "rawvideo", os.path.join(folder, "clip.zarvo"))
        host = " ".join(shlex.quote(word) for word in WINE + [HOST])
        blocks = [("README.md", readme_md_block("The size can be told from the bytes themselves")),
                  ("README.md", readme_md_block("straight to an encoder, no size typed"))]
        for name, start in (("English", "zarvo-host.exe tells the size from the file itself"),
                            ("Japanese", "サイズは zarvo-host.exe がファイルの中身から調べます")):
            blocks.append((name, readme_txt_block(start)))
        for name, block in blocks:
            with self.subTest(readme=name, block=block[:40]):
                made = os.path.join(folder, "clip-probed.mkv")
                if os.path.exists(made):
                    os.remove(made)
                script = re.sub(r"(wine )?zarvo-host\.exe", lambda m: host, block)
                run = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=folder, env=ENV,
                                     stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
                self.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace")[-1500:])
                said = run.stdout.decode()
                if "--probe" in block:
                    self.assertIn("clip.zarvo: 1920x1088 yuv420p, 5 frames\n", said)
                if "--input clip.zarvo" in block:
                    info = self.probe(made)
                    self.assertEqual((info["width"], info["height"], info["r_frame_rate"], info["nb_read_frames"]),
                                     ("1920", "1088", "30/1", "5"))


if __name__ == "__main__":
    unittest.main()
