"""Finding and loading the plug-in: the default beside the program, --plugin
as typed, modules that are no output plug-in, and the plug-in's texts."""
from host_harness import *  # noqa: F401,F403


class PluginLoading(HostTestCase):
    def test_missing_plugin(self):
        self.assert_fails(run_host("--plugin", "Z:\\no\\such\\zarvo.auo", self.output), 1,
                          "cannot load the plug-in Z:\\no\\such\\zarvo.auo: ")
        # The default one, beside a copy of zarvo-host alone in its folder:
        # its Unix path, and the option that names another.
        lonely = os.path.join(WORK, "lonely")
        os.makedirs(lonely, exist_ok=True)
        shutil.copy(HOST, lonely)
        result = run_host(self.output, program=os.path.join(lonely, os.path.basename(HOST)))
        self.assert_fails(result, 1, "cannot load the plug-in " + lonely + "/zarvo.auo: file not found "
                                     "(name the plug-in with --plugin PATH)")

    def test_plugin_paths_are_taken_as_they_are_written(self):
        folder = work("plugins")
        os.makedirs(folder, exist_ok=True)
        # A zarvo.auo here that is not an output plug-in: the relative name
        # must load it, not the one beside the program.
        self.copy_of(work("six.y4m"), os.path.join("plugins", "zarvo.auo"))
        cases = [
            # Named as the user typed it.
            (["--plugin", "./zarvo.auo", "--about"], "cannot load the plug-in ./zarvo.auo: not a 32-bit Windows DLL"),
            # Not the system's version.dll either.
            (["--plugin", "./version.dll", "--about"], "version.dll: file not found"),
            (["--plugin", "Z:\\no\\such\\zarvo.auo", "--about"], "cannot load the plug-in"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.assert_fails(run_host(*args, cwd=folder), 1, message)

    def test_plugin_is_exactly_the_file_named(self):
        folder = work("named-plugins")
        os.makedirs(folder, exist_ok=True)
        # zplug.dll, another plug-in, beside a missing zplug: the system
        # would add ".dll".
        self.copy_of(NULL_PLUGIN, os.path.join("named-plugins", "zplug.dll"))
        self.assert_fails(run_host("--plugin", "zplug", "--about", cwd=folder), 1,
                          "cannot load the plug-in zplug: file not found")
        # A name without a dot is loaded as it is, not zplug.dll.
        self.copy_of(PLUGIN, os.path.join("named-plugins", "zplug"))
        result = run_host("--plugin", "zplug", "--about", cwd=folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("zarvo 出力", result.stdout.decode())
        # A copy named as a system DLL: the system keeps its own.
        self.copy_of(PLUGIN, os.path.join("named-plugins", "version.dll"))
        self.assert_fails(run_host("--plugin", "version.dll", "--about", cwd=folder), 1,
                          "the system gave a module of its own by the name version.dll")

    def test_default_plugin_beside_a_program_in_a_folder_named_in_japanese(self):
        # ソ, 表 and 能 end in the byte 0x5C, a backslash, in Shift_JIS.
        folder = work("ソ表能")
        os.makedirs(folder, exist_ok=True)
        program = self.copy_of(HOST, os.path.join("ソ表能", "zarvo-host.exe"))
        self.copy_of(PLUGIN, os.path.join("ソ表能", "zarvo.auo"))
        result = run_host("--about", program=program)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("zarvo 出力", result.stdout.decode("utf-8"))

    def test_module_without_the_entry(self):
        self.assert_fails(run_host("--plugin", "C:\\windows\\system32\\version.dll", self.output),
                          1, "has no GetOutputPluginTable")

    def test_about_prints_the_plugin_texts_in_utf8(self):
        result = run_host("--about")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode("utf-8"),
                         "name:        zarvo 出力\n"
                         "file filter: zarvo (*.zarvo)  *.zarvo\n"
                         "about:       zarvo 出力 ver. 0.1.0 by Trelvik\n"
                         "converter: MMX block routine\n")

    def test_about_a_plugin_without_texts(self):
        # It has no converter to name: only the processor's fact is said.
        result = run_host("--plugin", NULL_PLUGIN, "--about")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(), "name:        (none)\nfile filter: (none)\nabout:       (none)\n"
                                                 "processor: MMX\n")
        result = run_host("--plugin", NULL_PLUGIN, "--version")
        self.assertNotIn("converter", result.stdout.decode())
        self.assertIn("converter: MMX block routine", run_host("--about").stdout.decode())


if __name__ == "__main__":
    unittest.main()
