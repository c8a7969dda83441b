// Reading speed of the markup reader: a large screen-like document with tags,
// attributes, entities, comments and character data must parse in linear time
// (10 MB well under a second).
#include <benchmark/benchmark.h>

#include <string>

#include "markup/XMLParser.h"

namespace {

class CountingDocument : public XMLParser {
public:
    CountingDocument() {
        addTag(XMLTag("screen", {}));
        addTag(XMLTag("item", {{"name", ""}, {"width", "0"}, {"color", "ffffff"}}));
        addTag(XMLTag("br", {}));
    }
    long opened = 0;
    long closed = 0;
    size_t textBytes = 0;

protected:
    void onOpenTag(int) override { ++opened; }
    void onCloseTag(int) override {
        ++closed;
        textBytes += text.size();
    }
};

std::string makeDocument(size_t bytes) {
    const std::string piece =
        "  <item name=\"onNewGame\" width=120 color='ff8800'>New &lt;game&rt;\n"
        "   with a longer line of character data that flows</item><br/>\n"
        "  <!-- a comment between items -->\n";
    std::string doc = "<screen>\n";
    while (doc.size() < bytes) doc += piece;
    doc += "</screen>\n";
    return doc;
}

void BM_ParseDocument(benchmark::State& state) {
    std::string doc = makeDocument(static_cast<size_t>(state.range(0)));
    CountingDocument reader;
    for (auto _ : state) {
        reader.parse(doc);
        benchmark::DoNotOptimize(reader.closed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ParseDocument)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

// A document that is one long run of errors: every byte goes through recovery.
void BM_ParseGarbage(benchmark::State& state) {
    std::string doc(static_cast<size_t>(state.range(0)), 'z');
    CountingDocument reader;
    for (auto _ : state) reader.parse(doc);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ParseGarbage)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
