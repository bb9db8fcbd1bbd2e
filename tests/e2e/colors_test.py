"""The colour cycle through the menu and the R key, kept in merivs.cfg: the
working folder's when it has one, else the user's configuration folder's."""

import os
import unittest

from terminal_session import ENTER, Session, main, move_bar, wait_main_screen

DEFAULT = bytes([0x0F, 0, 0x0C, 0])


def read(path):
    with open(path, "rb") as f:
        return f.read()


class ColorsTest(unittest.TestCase):
    def wait_title_colours(self, s, colours):
        s.wait_for(lambda: s.colours_at(5, 31) == colours, "the title in %r" % (colours,))

    def test_the_cycle_is_saved_in_the_configuration_folder_and_comes_back(self):
        with Session() as s:
            wait_main_screen(s)
            self.assertFalse(os.path.exists(s.path("merivs.cfg")))
            self.assertEqual(os.listdir(s.config_home), [], "nothing written at start-up")
            move_bar(s, "Colors, (R)eset")
            s.send(ENTER)
            # 0 on 15: black text on a background shown as white.
            self.wait_title_colours(s, ("black", False, "white"))
            wait_main_screen(s, bar="Colors, (R)eset")
            self.assertEqual(read(s.settings_path()), bytes([0, 0, 0x0F, 0]))
            self.assertEqual(s.colours_at(1, 1)[2], "white")
            s.send(ENTER)
            self.wait_title_colours(s, ("blue", False, "black"))
            self.assertEqual(read(s.settings_path()), bytes([1, 0, 0, 0]))
            s.send(b"r")
            self.wait_title_colours(s, ("white", True, "red"))
            wait_main_screen(s, bar="Colors, (R)eset")
            self.assertEqual(read(s.settings_path()), DEFAULT)
            s.send(ENTER + b"x")
            self.assertEqual(s.wait_exit(), 0)
            self.assertFalse(os.path.exists(s.path("merivs.cfg")))
            config_home = s.config_home
            # The next run, in another folder, starts in the saved pair.
            with Session(env={"XDG_CONFIG_HOME": config_home}) as again:
                wait_main_screen(again)
                self.assertEqual(again.colours_at(5, 31), ("black", False, "white"))

    def test_home_config_is_the_folder_when_xdg_config_home_is_unset_or_relative(self):
        for value in (None, "relative/config"):
            with self.subTest(XDG_CONFIG_HOME=value), Session() as first:
                home = first.config_home
                with Session(env={"XDG_CONFIG_HOME": value, "HOME": home}) as s:
                    wait_main_screen(s)
                    s.send(b"r")
                    wait_main_screen(s)
                    s.send(b"x")
                    self.assertEqual(s.wait_exit(), 0)
                    self.assertEqual(read(os.path.join(home, ".config", "merivs", "merivs.cfg")),
                                     DEFAULT)
                    self.assertNotIn("merivs.cfg", os.listdir(s.dir))

    def test_the_working_folders_file_is_read_and_written_there(self):
        with Session(cfg=bytes([14, 0, 1, 0])) as s:
            wait_main_screen(s)
            self.assertEqual(s.colours_at(5, 31), ("brown", True, "blue"))
            self.assertEqual(read(s.path("merivs.cfg")), bytes([14, 0, 1, 0]))
            move_bar(s, "Colors, (R)eset")
            s.send(ENTER)
            self.wait_title_colours(s, ("white", True, "red"))
            self.assertEqual(read(s.path("merivs.cfg")), bytes([15, 0, 4, 0]))
            self.assertEqual(os.listdir(s.config_home), [])

    def test_an_equal_pair_starts_in_the_default_and_is_not_rewritten_at_start_up(self):
        with Session(cfg=bytes([5, 0, 5, 0])) as s:
            wait_main_screen(s)
            self.assertEqual(s.colours_at(5, 31), ("white", True, "red"))
            self.assertEqual(read(s.path("merivs.cfg")), bytes([5, 0, 5, 0]))

    def test_a_colour_file_that_cannot_be_written_is_named_at_exit(self):
        for name, shown in [(b"not-a-folder", b"not-a-folder"),
                            # Control bytes, C1 included, cannot act on the terminal.
                            (b"t\x1b]2;x\x07\xc2\x9b2J", b"t\\x1B]2;x\\x07\\xC2\\x9B2J")]:
            with self.subTest(name=name):
                self.colour_file_not_written(name, shown)

    def colour_file_not_written(self, name, shown):
        with Session() as s:
            blocker = os.path.join(s.config_home.encode(), name)
            open(blocker, "w").close()
            with Session(env={"XDG_CONFIG_HOME": os.fsdecode(blocker)}) as t:
                wait_main_screen(t)
                for _ in range(2):
                    t.send(b"r")
                    t.wait_for(lambda: "Path not found" in t.row(3), "the failure")
                    t.send(b" ")
                    wait_main_screen(t)
                t.send(b"x")
                self.assertEqual(t.wait_exit(), 0)
                out = bytes(t.output)
                note = (b"merivs: the colours were not saved: %s/%s/merivs/merivs.cfg: Path not found"
                        % (s.config_home.encode(), shown))
                self.assertEqual(out.count(note), 1, out[-400:])
                self.assertGreater(out.rfind(note), out.rfind(b"\x1b[?1049l"),
                                   "said after the terminal is restored")


if __name__ == "__main__":
    main(ColorsTest)
