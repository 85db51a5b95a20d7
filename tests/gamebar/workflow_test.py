#!/usr/bin/env python3
"""The widget's Windows workflow, read as YAML: it cannot run here, so what it must do is
checked in its text. The UWP C++ tools are looked for with vswhere and added with Visual
Studio's installer before MSBuild runs, and the Game Bar SDK it confirms after the restore is
the version packages.config pins. Usage: workflow_test.py SOURCE_DIR
"""
import re
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import yaml

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else "."
COMPONENT = "Microsoft.VisualStudio.ComponentGroup.UWP.VC"
SDK_VERSION = "7.2.240903001"


def load_workflow():
    with open(f"{SOURCE}/.github/workflows/gamebar-widget.yml", encoding="utf-8") as source:
        return yaml.safe_load(source)


def step_index(steps, predicate, what):
    for index, step in enumerate(steps):
        if predicate(step):
            return index
    raise AssertionError(f"no step {what}")


class WidgetWorkflowTest(unittest.TestCase):
    def setUp(self):
        self.job = load_workflow()["jobs"]["widget"]
        self.steps = self.job["steps"]
        self.env = self.job.get("env", {})

    def run_text(self, index):
        return self.steps[index].get("run", "")

    def test_uwp_tools_are_checked_and_added_before_msbuild(self):
        self.assertEqual(self.env.get("UWP_CPP_TOOLS"), COMPONENT)
        check = step_index(self.steps, lambda s: "vswhere" in s.get("run", "") and "-requires" in s.get("run", ""),
                           "that asks vswhere for the UWP C++ tools")
        text = self.run_text(check)
        self.assertRegex(text, r"-requires \$env:UWP_CPP_TOOLS")
        # Missing tools are added to the installation vswhere found, and looked for again.
        self.assertIn("vs_installer.exe", text)
        self.assertRegex(text, r'"modify".*"--installPath".*"--add", \$env:UWP_CPP_TOOLS')
        self.assertIn('"--quiet"', text)
        self.assertEqual(len(re.findall(r"-requires \$env:UWP_CPP_TOOLS", text)), 2, "the check after adding them")
        build = step_index(self.steps, lambda s: "msbuild " in s.get("run", ""), "that runs MSBuild")
        setup = step_index(self.steps, lambda s: str(s.get("uses", "")).startswith("microsoft/setup-msbuild"),
                           "that sets MSBuild up")
        self.assertLess(check, setup)
        self.assertLess(check, build)

    def test_the_restored_game_bar_sdk_is_the_pinned_version(self):
        self.assertEqual(str(self.env.get("GAMEBAR_SDK_VERSION")), SDK_VERSION)
        packages = ElementTree.parse(f"{SOURCE}/gamebar/winrt/packages.config").getroot()
        pinned = {p.get("id"): p.get("version") for p in packages.iter("package")}
        self.assertEqual(pinned.get("Microsoft.Gaming.XboxGameBar"), SDK_VERSION)
        restore = step_index(self.steps, lambda s: "nuget restore" in s.get("run", ""), "that restores NuGet packages")
        confirm = step_index(self.steps, lambda s: "Microsoft.Gaming.XboxGameBar.$env:GAMEBAR_SDK_VERSION"
                             in s.get("run", ""), "that confirms the SDK folder")
        build = step_index(self.steps, lambda s: "msbuild " in s.get("run", ""), "that runs MSBuild")
        self.assertLess(restore, confirm)
        self.assertLess(confirm, build)
        self.assertIn("Test-Path", self.run_text(confirm))

    def test_every_step_either_runs_or_uses_an_action(self):
        for step in self.steps:
            self.assertTrue(("run" in step) != ("uses" in step), step)
        self.assertEqual(self.job["runs-on"], "windows-2022")
        self.assertEqual(self.job["defaults"]["run"]["shell"], "pwsh")


if __name__ == "__main__":
    unittest.main()
