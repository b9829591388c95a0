#!/usr/bin/python3
"""Checks that scripts/install-deps.sh installs every tool the scripts and the tests use.

Usage: test_install_lists.py SOURCE_DIRECTORY [unittest arguments]

A tool counts as installed when its Debian package is in a minimal Debian 12
(priority required) or is pulled in by the list the script installs: the run
list for scripts/run.sh and what it runs, both lists for the tests.
"""

import functools
import importlib.util
import os
import re
import shlex
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

SOURCE = None  # set from the command line

# Tools that the scan cannot see in the sources: cpack is started through a
# CMake variable, and its DEB generator runs file and dpkg-shlibdeps itself.
UNSEEN_TEST_TOOLS = ['cpack', 'file', 'dpkg-shlibdeps']

SHELL_WORDS = {
    'fi', 'for', 'in', 'done', 'case', 'esac', '[', '[[', ']]', '}', 'cd', 'set', 'echo', 'printf', 'exit',
    'return', 'local', 'read', 'shift', 'true', 'false', 'export', 'source', '.', 'wait', 'trap', 'declare',
    'unset', 'break', 'continue', 'eval',
}
# Where Debian installs programs: an ordinary user's PATH lacks the sbin folders,
# yet the scripts run as root find chroot and debootstrap there.
DEBIAN_PROGRAM_FOLDERS = ['/usr/local/sbin', '/usr/local/bin', '/usr/sbin', '/usr/bin', '/sbin', '/bin']

# Words after which a command starts: keywords, and prefixes that name the real command after them.
PREFIXES = {'if', 'then', 'else', 'elif', 'do', 'while', 'until', '!', '{', 'exec', 'time', 'command', 'env',
            'sudo', '"${as_root[@]}"', '${as_root[@]}'}
SEPARATORS = {'&&', '||', ';', ';;', '|', '(', ')', '&', '$('}
CASE_PATTERN = re.compile(r'^\s*(?:"[^"]*"|[\w*.-]+)(?:\|(?:"[^"]*"|[\w*.-]+))*\)\s*')
ASSIGNMENT = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=')
COMMAND_SUBSTITUTION = re.compile(r'\$\(([^()]*)\)')
FUNCTION = re.compile(r'^\s*([\w-]+)\s*\(\)\s*\{?', re.MULTILINE)
ARRAY_START = re.compile(r'^\s*[A-Za-z_]\w*=\([^)]*$')
REDIRECTION = re.compile(r'\d*[<>]+&?\d*')
COMPILER = re.compile(r'CMAKE_(?:C|CXX)_COMPILER=([\w.+-]+)')


def shell_commands(path):
    """The command names a shell script starts, in the order they appear."""
    text = path.read_text()
    text = re.sub(r'\\\n', ' ', text)
    functions = set(FUNCTION.findall(text))
    commands = COMPILER.findall(text)
    in_array = False
    for line in text.splitlines():
        # The lines of a list such as the packages hold words, not commands.
        if in_array:
            in_array = ')' not in line.split('#')[0]
            continue
        if ARRAY_START.match(line):
            in_array = True
            continue
        line = REDIRECTION.sub(' ', CASE_PATTERN.sub('', line))
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        pieces = [line] + COMMAND_SUBSTITUTION.findall(line)
        for piece in pieces:
            lexer = shlex.shlex(COMMAND_SUBSTITUTION.sub('x', piece), posix=False, punctuation_chars=';&|()')
            lexer.commenters = '#'
            lexer.whitespace_split = True
            at_start = True
            for token in lexer:
                if token in SEPARATORS or set(token) <= set(';&|()'):
                    at_start = True
                    continue
                if not at_start:
                    continue
                if ASSIGNMENT.match(token) or token in PREFIXES:
                    continue
                at_start = False
                word = token.strip('"\'')
                if word not in SHELL_WORDS and word not in functions and not word.startswith(('$', '-')):
                    commands.append(word)
    return commands


def source_tools(paths):
    """Tools the C++ and Python sources look up or start by name."""
    patterns = [
        re.compile(r'findExecutable\((?:QStringLiteral\()?"([^"]+)"'),
        re.compile(r'\.start\((?:QStringLiteral\()?"([^"]+)"'),
        re.compile(r'shutil\.which\([\'"]([^\'"]+)[\'"]'),
        re.compile(r'(?:Popen|run|call|check_output|check_call)\(\s*\[\s*[\'"]([^\'"]+)[\'"]'),
        re.compile(r'COMMAND\s+([/\w][\w./+-]*)'),
    ]
    tools = set()
    for path in paths:
        text = path.read_text(errors='replace')
        for pattern in patterns:
            tools.update(pattern.findall(text))
    return tools


def python_modules(paths):
    """The top-level modules the Python sources import, less the project's own."""
    modules = set()
    for path in paths:
        for line in path.read_text().splitlines():
            match = re.match(r'\s*(?:import|from)\s+([\w]+)', line)
            if match:
                modules.add(match.group(1))
    own = {path.stem for path in paths}
    return modules - own


def package_list(which):
    output = subprocess.run([str(SOURCE / 'scripts/install-deps.sh'), '--list', which],
                            capture_output=True, text=True, check=True, timeout=60).stdout
    return output.split()


@functools.lru_cache(maxsize=None)
def pulled_in(packages):
    """The packages and everything they depend on, recursively."""
    output = subprocess.run(
        ['apt-cache', 'depends', '--recurse', '--no-recommends', '--no-suggests', '--no-conflicts',
         '--no-breaks', '--no-replaces', '--no-enhances', *packages],
        capture_output=True, text=True, check=True, timeout=120).stdout
    return {line.strip('<>') for line in output.splitlines() if line and not line[0].isspace()}


def owner(path):
    """The installed package that holds the file, or None."""
    candidates = [path, os.path.realpath(path)]
    # dpkg knows the files of /bin and /sbin by those names, not by the merged /usr ones.
    candidates += [re.sub(r'^/usr/(s?bin)/', r'/\1/', candidate) for candidate in candidates]
    for candidate in dict.fromkeys(candidates):
        result = subprocess.run(['dpkg-query', '-S', candidate], capture_output=True, text=True, timeout=60)
        # A diverted file (dash's /bin/sh) is listed after the lines of its diversion.
        owners = [line for line in result.stdout.splitlines() if not line.startswith('diversion by ')]
        if result.returncode == 0 and owners:
            return owners[0].split(':')[0].split(',')[0].strip()
    return None


def in_minimal_image(package):
    fields = subprocess.run(['dpkg-query', '-W', '-f', '${Priority} ${Essential}', package],
                            capture_output=True, text=True, timeout=60).stdout.split()
    return package == 'apt' or 'required' in fields or 'yes' in fields


class InstallListsTest(unittest.TestCase):
    def assertInstalledBy(self, tools, lists, user):
        allowed = pulled_in(tuple(sorted(name for which in lists for name in package_list(which))))
        missing = []
        for tool in sorted(tools):
            path = tool if tool.startswith('/') else shutil.which(tool, path=os.pathsep.join(DEBIAN_PROGRAM_FOLDERS))
            package = owner(path) if path else None
            if package is None:
                missing.append(f'{tool} (not installed here)')
            elif package not in allowed and not in_minimal_image(package):
                missing.append(f'{tool} (package {package})')
        self.assertEqual(missing, [], f'{user} uses tools that scripts/install-deps.sh {lists} does not install')

    def test_run_list_builds_and_starts_the_program(self):
        tools = set()
        for script in ('scripts/run.sh', 'scripts/build.sh'):
            tools.update(tool for tool in shell_commands(SOURCE / script) if '/' not in tool)
        self.assertIn('cmake', tools)  # the scan sees the scripts' commands at all
        self.assertNotIn('cmake', pulled_in(('python3',)))  # and the closure is no everything
        self.assertInstalledBy(tools, ['run'], 'scripts/run.sh')

    def test_both_lists_cover_the_tests_fuzzing_and_benchmarks(self):
        tools = set(UNSEEN_TEST_TOOLS)
        for script in ('scripts/test.sh', 'bench/run.sh', 'scripts/install-deps.sh', 'scripts/check-minimal-debian.sh',
                       'scripts/check-real-system.sh'):
            tools.update(tool for tool in shell_commands(SOURCE / script) if '/' not in tool or tool.startswith('/'))
        sources = [path for directory in ('tests', 'bench') for path in (SOURCE / directory).rglob('*')
                   if path.suffix in ('.cpp', '.h', '.py') or path.name == 'CMakeLists.txt']
        tools.update(tool for tool in source_tools(sources) if '/' not in tool or tool.startswith('/'))
        # The scan sees the commands of the scripts and of the sources at all.
        self.assertTrue({'ctest', 'clang++', 'dbus-daemon', 'identify'} <= tools, sorted(tools))
        self.assertInstalledBy(tools, ['run', 'test'], 'scripts/test.sh')

    def test_both_lists_cover_the_python_modules_of_the_tests(self):
        scripts = [path for directory in ('tests', 'bench') for path in (SOURCE / directory).rglob('*.py')]
        missing = []
        allowed = pulled_in(tuple(sorted(package_list('run') + package_list('test'))))
        for module in sorted(python_modules(scripts)):
            found = importlib.util.find_spec(module)
            if found is None:
                missing.append(f'{module} (not installed here)')
            elif found.origin not in (None, 'built-in', 'frozen'):
                package = owner(found.origin)
                if package is not None and package not in allowed and not in_minimal_image(package):
                    missing.append(f'{module} (package {package})')
        self.assertEqual(missing, [])


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SOURCE = Path(sys.argv.pop(1))
    unittest.main()
