// rq-image: checks, inspects, packs and unpacks firmware images.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <string>

#include "Commands.h"
#include "ExitCodes.h"

namespace {

using namespace rq::imagetool;

struct SourceArgs {
  std::string file;
  bool embedded = false;
};

// FILE or --embedded, exactly one of them.
void AddSourceOptions(CLI::App& command, SourceArgs& args) {
  CLI::Option_group* source = command.add_option_group("source", "the image to read");
  source->add_option("FILE", args.file, "image file, plain S-record text or scrambled");
  source->add_flag("--embedded", args.embedded, "the image this program carries");
  source->require_option(1);
}

}  // namespace

static int Main(int argc, char** argv) {
  CLI::App app{"Checks, inspects, packs and unpacks RQ-5810/RQ-6810 firmware images.", "rq-image"};
  app.require_subcommand(1);

  SourceArgs checkArgs;
  CLI::App* check =
      app.add_subcommand("check", "the start-up verdict on an image (exit 65: refused)");
  AddSourceOptions(*check, checkArgs);

  SourceArgs inspectArgs;
  CLI::App* inspect =
      app.add_subcommand("inspect", "stamps, areas, blocks and programming time of an image");
  AddSourceOptions(*inspect, inspectArgs);

  std::string packIn, packOut;
  CLI::App* pack = app.add_subcommand("pack", "plain S-record text to the scrambled form");
  pack->add_option("IN", packIn, "plain S-record file")->required();
  pack->add_option("OUT", packOut, "scrambled file to write")->required();

  std::string unpackIn, unpackOut;
  CLI::App* unpack = app.add_subcommand("unpack", "scrambled form to plain S-record text");
  unpack->add_option("IN", unpackIn, "scrambled file")->required();
  unpack->add_option("OUT", unpackOut, "plain S-record file to write")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int printed = app.exit(error);
    return printed == 0 ? kExitOk : kExitUsage;
  }

  if (check->parsed()) return RunCheck(checkArgs.file, checkArgs.embedded);
  if (inspect->parsed()) return RunInspect(inspectArgs.file, inspectArgs.embedded);
  if (pack->parsed()) return RunPack(packIn, packOut);
  return RunUnpack(unpackIn, unpackOut);
}

int main(int argc, char** argv) {
  // Nothing is thrown on purpose; whatever still escapes (an option set up
  // wrongly, a failing allocation) ends the program with a message instead
  // of an abort.
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rq-image: unexpected error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "rq-image: unexpected error\n");
  }
  return kExitInternal;
}
