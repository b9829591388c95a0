// torpora-rc: compiles the resource script into the C++ tables of
// platform/resources/Resources.h.
//
//   torpora-rc --header FILE... [--binary-dir DIR] [--depfile FILE] --output FILE SCRIPT
//
// Binary resources are looked up in --binary-dir, by default the script's directory.
// The depfile lists every input, the binary files included, for the build to depend on.
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BinaryLoader.h"
#include "CompileError.h"
#include "FileIo.h"
#include "HeaderReader.h"
#include "Lexer.h"
#include "ReplaceFile.h"
#include "ScriptParser.h"
#include "SymbolTable.h"
#include "TableWriter.h"
#include "TokenStream.h"

namespace {

struct Options {
    std::vector<std::string> headers;
    std::string script;
    std::string output;
    std::string depfile;
    // Optional, so that a directory given as an empty string stays distinct from none given.
    std::optional<std::string> binaryDirectory;
};

// Returns nullopt for a command line it cannot use, which main() answers with the usage text.
std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // An option in last place has no value, so it fails its own test, falls through to the
        // final else and is rejected. A value is taken as it stands, even with a leading dash:
        // "--output -x" sets the output to "-x".
        const bool hasValue = i + 1 < argc;
        if (argument == "--header" && hasValue)
            options.headers.emplace_back(argv[++i]);
        else if (argument == "--binary-dir" && hasValue)
            options.binaryDirectory = argv[++i];
        else if (argument == "--depfile" && hasValue)
            options.depfile = argv[++i];
        else if (argument == "--output" && hasValue)
            options.output = argv[++i];
        else if (!argument.starts_with("-") && options.script.empty())
            options.script = argument;
        else
            return std::nullopt;
    }
    // Only the script and the output are required; a run without headers or a depfile is accepted.
    if (options.script.empty() || options.output.empty())
        return std::nullopt;
    return options;
}

std::string readInput(const std::string& fileName)
{
    auto content = rc::readFile(fileName);
    if (!content)
        throw std::runtime_error("cannot read '" + fileName + "'");
    return std::move(*content);
}

// Make's rule syntax: a blank inside a path must be escaped.
std::string depfilePath(const std::filesystem::path& path)
{
    std::string escaped;
    for (const char c : std::filesystem::absolute(path).string()) {
        if (c == ' ' || c == '#')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

void run(const Options& options)
{
    // The headers are read first, in command-line order and into one table, because the script is
    // parsed against their symbols.
    rc::SymbolTable symbols;
    rc::HeaderReader headerReader(symbols);
    for (const std::string& header : options.headers)
        headerReader.read(readInput(header), header);

    const std::string source = readInput(options.script);
    rc::TokenStream tokens(rc::Lexer(source, options.script));
    rc::ResourceScript script = rc::ScriptParser(tokens, symbols).parse();

    const std::filesystem::path binaryDirectory = options.binaryDirectory
        ? std::filesystem::path(*options.binaryDirectory)
        : std::filesystem::path(options.script).parent_path();
    // Works on the parsed script that the table writer receives next, and returns the file list
    // that the depfile needs.
    const auto binaryFiles = rc::BinaryLoader(binaryDirectory, options.script).load(script);

    // The writer gets the bare file name, so the directory part of the script's path does not
    // reach it.
    const std::string scriptName = std::filesystem::path(options.script).filename().string();
    if (!toolfiles::replaceFile(options.output, rc::TableWriter(scriptName).write(script)))
        throw std::runtime_error("cannot write '" + options.output + "'");

    if (options.depfile.empty())
        return;
    // The depfile is a single rule, written only after the output has been replaced: the output as
    // target, then the headers, the script and the binary files, as in "/out/r.cpp: /src/r.h
    // /src/r.rc /src/a.ico".
    std::string rule = depfilePath(options.output) + ":";
    for (const std::string& header : options.headers)
        rule += " " + depfilePath(header);
    rule += " " + depfilePath(options.script);
    for (const auto& file : binaryFiles)
        rule += " " + depfilePath(file);
    if (!toolfiles::replaceFile(options.depfile, rule + "\n"))
        throw std::runtime_error("cannot write '" + options.depfile + "'");
}

}  // namespace

int main(int argc, char** argv)
{
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: torpora-rc --header FILE... [--binary-dir DIR] [--depfile FILE]"
                     " --output FILE SCRIPT\n";
        // Status 2 marks a bad command line, 1 a run that failed.
        return 2;
    }
    try {
        run(*options);
    } catch (const rc::CompileError& error) {
        // Printed without the program name that other errors get in front.
        std::cerr << error.what() << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "torpora-rc: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
