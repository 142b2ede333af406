#!/usr/bin/env python3
"""The shape of the sources: no file above MAX_FILE_LINES lines, no function
above MAX_FUNCTION_LINES lines, and no cycle in the include graph between the
files of a folder (a .h and its .cc are one node there).

    check_source_shape.py [--cycles FOLDER]... [--report] FOLDER...

Sizes are checked in every .h and .cc under each FOLDER; --cycles checks the
includes between the files directly in FOLDER. Any finding fails, unless
--report is given: then the findings are listed with their totals and the
exit status is 0. Folders and included names are relative to the top folder
and to src/, as the sources write their includes."""

import argparse
import os
import re
import sys

MAX_FILE_LINES = 800
MAX_FUNCTION_LINES = 100

SOURCE_SUFFIXES = (".h", ".cc")
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def blank_out(text):
    """The text with comments, string and character literals and preprocessor
    lines turned into spaces, every line break kept, so that braces and
    parentheses in them do not count and line numbers stay."""
    out = []
    i = 0
    n = len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        at_line_start = c == "\n"
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i + raw.end())
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c == "'" and i > 0 and text[i - 1].isalnum() and \
                i + 1 < n and text[i + 1].isalnum() and \
                re.search(r"\b[0-9][0-9a-fA-FxXbB']*$", text[max(0, i - 40):i]):
            out.append(" ")  # a digit separator
            i += 1
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out)


CLASS_HEAD = re.compile(r"^(?:template\s*<.*>\s*)?(?:class|struct|union|enum)\b",
                        re.S)
NAMESPACE_HEAD = re.compile(r"^(?:inline\s+)?namespace\b|^extern\b", re.S)
LABEL = re.compile(r"^(?:(?:public|protected|private)(?:\s+(?:slots|Q_SLOTS))?"
                    r"|signals|Q_SIGNALS)\s*:(?!:)")


def top_level(head):
    """`head` with everything inside parentheses, brackets and angle-free
    braces blanked, so that only its outermost tokens are left."""
    depth = 0
    out = []
    for c in head:
        if c in "([{":
            depth += 1
            out.append(c if depth == 1 else " ")
        elif c in ")]}":
            depth -= 1
            out.append(c if depth == 0 else " ")
        else:
            out.append(c if depth == 0 else " ")
    return "".join(out)


def without_template_prefix(head):
    """`head` without a leading `template <...>`, whose default arguments are
    no initializer."""
    match = re.match(r"\s*template\s*<", head)
    if not match:
        return head
    depth = 1
    for i in range(match.end(), len(head)):
        if head[i] == "<":
            depth += 1
        elif head[i] == ">":
            depth -= 1
            if depth == 0:
                return head[i + 1:]
    return head


def is_function_head(head):
    """Whether a `{` after `head` (the text since the last `;`, `{` or `}` of
    its scope) opens a function body: a parameter list, then nothing but
    qualifiers, a trailing return type or a constructor's initializer list."""
    flat = top_level(without_template_prefix(head))
    if "=" in re.sub(r"operator\s*[^\s(]*\s*\(", "operator(", flat):
        return False  # a variable's initializer, a lambda included
    if "(" not in flat:
        return False
    after = flat[flat.rfind(")") + 1:]
    if re.search(r"^\s*:[^:]", flat[flat.find(")") + 1:]):
        return True  # a constructor's initializer list
    return re.fullmatch(
        r"(?:\s|const|volatile|override|final|noexcept|mutable|&|->.*|\(\))*",
        after) is not None


def closing_brace(text, at):
    """The index of the brace that closes the one at `at` (or the end)."""
    depth = 0
    while at < len(text):
        if text[at] == "{":
            depth += 1
        elif text[at] == "}":
            depth -= 1
            if depth == 0:
                return at
        at += 1
    return at


def functions(text):
    """(first line, last line, name) of each function body in the blanked
    `text`, lines counted from 1. A function's lambdas and local classes are
    part of it."""
    found = []
    # Each open scope: its kind ("namespace", "class", "data", "function",
    # "block") and for a function its first line and name.
    stack = []
    head_start = 0
    i = 0
    n = len(text)
    in_function = 0
    init_list = False  # inside a constructor's initializer list
    while i < n:
        c = text[i]
        if in_function:
            if c == "{":
                stack.append(("block",))
                in_function += 1
            elif c == "}":
                scope = stack.pop()
                in_function -= 1
                if scope[0] == "function":
                    in_function = 0
                    line = text.count("\n", 0, i) + 1
                    found.append((scope[1], line, scope[2]))
                    head_start = i + 1
            i += 1
            continue
        if c == ";" or c == "}":
            if c == "}" and stack:
                stack.pop()
            head_start = i + 1
            init_list = False
            i += 1
            continue
        if c == "{":
            head = text[head_start:i]
            stripped = LABEL.sub("", head.strip()).strip()
            while LABEL.match(stripped):
                stripped = LABEL.sub("", stripped).strip()
            if init_list and re.search(r"[\w>]\s*$", head):
                # A member's braced initializer: skip it.
                i = closing_brace(text, i) + 1
                continue
            if NAMESPACE_HEAD.match(stripped):
                stack.append(("namespace",))
            elif CLASS_HEAD.match(stripped) and "(" not in top_level(
                    stripped.split(":")[0]):
                stack.append(("class",))
            elif is_function_head(stripped):
                offset = len(head) - len(head.lstrip())
                first = text.count("\n", 0, head_start + offset) + 1
                name = re.sub(r"\s+", " ", top_level(stripped).split("(")[0])
                stack.append(("function", first, name.strip().split(" ")[-1]))
                in_function = 1
            else:
                # An initializer list, an enum's body or an unknown block:
                # nothing inside it is a function of its own.
                i = closing_brace(text, i)
                head_start = i + 1
                i += 1
                continue
            head_start = i + 1
            init_list = False
            i += 1
            continue
        if c == ")" and re.match(r"\s*:[^:]", text[i + 1:i + 4]):
            init_list = True
        i += 1
    return found


def sources(folder, recursive=True):
    root = os.path.join(TOP, folder)
    if not recursive:
        names = sorted(os.listdir(root))
        return [os.path.join(root, name) for name in names
                if name.endswith(SOURCE_SUFFIXES)]
    paths = []
    for dirpath, _, names in os.walk(root):
        paths += [os.path.join(dirpath, name) for name in names
                  if name.endswith(SOURCE_SUFFIXES)]
    return sorted(paths)


def relative(path):
    return os.path.relpath(path, TOP)


def size_findings(folders):
    """The files and functions above their limits, and the totals seen."""
    findings = []
    files = 0
    bodies = 0
    for folder in folders:
        for path in sources(folder):
            files += 1
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            lines = text.count("\n") + (0 if text.endswith("\n") else 1)
            if lines > MAX_FILE_LINES:
                findings.append(f"{relative(path)}: {lines} lines "
                                f"(at most {MAX_FILE_LINES})")
            for first, last, name in functions(blank_out(text)):
                bodies += 1
                length = last - first + 1
                if length > MAX_FUNCTION_LINES:
                    findings.append(
                        f"{relative(path)}:{first}: {name} is {length} lines "
                        f"(at most {MAX_FUNCTION_LINES})")
    return findings, files, bodies


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def node_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def include_graph(folder):
    """Node -> {included node: the file whose include makes the edge}."""
    paths = sources(folder, recursive=False)
    nodes = {node_of(path) for path in paths}
    graph = {node: {} for node in nodes}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as source:
            text = source.read()
        for name in INCLUDE.findall(text):
            for candidate in (os.path.join(TOP, "src", name),
                              os.path.join(os.path.dirname(path), name)):
                candidate = os.path.normpath(candidate)
                if os.path.dirname(candidate) == os.path.normpath(
                        os.path.join(TOP, folder)) and candidate.endswith(".h"):
                    target = node_of(candidate)
                    if target != node_of(path) and target in nodes:
                        graph[node_of(path)].setdefault(
                            target, relative(path))
                    break
    return graph


def cycles(graph):
    """The strongly connected groups of more than one node (Tarjan)."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    groups = []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph[node]):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def cycle_findings(folder):
    graph = include_graph(folder)
    findings = []
    for group in cycles(graph):
        edges = [f"{graph[a][b]} includes {b}.h" for a in group
                 for b in sorted(graph[a]) if b in group]
        findings.append(f"{folder}: include cycle between "
                        f"{', '.join(group)}: " + "; ".join(edges))
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folders", nargs="*", metavar="FOLDER")
    parser.add_argument("--cycles", action="append", default=[],
                        metavar="FOLDER")
    parser.add_argument("--report", action="store_true")
    args = parser.parse_args()

    findings, files, bodies = size_findings(args.folders)
    for folder in args.cycles:
        findings += cycle_findings(folder)
    for finding in findings:
        print(finding)
    if args.report:
        print(f"{len(findings)} findings in {files} files with {bodies} "
              f"function bodies")
        return 0
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
