// The frame thread's share of web requests: a frame with transfers in flight
// (against a local HTTPS server that never answers), starting a request, and
// handing an answer to its callback. The transfers themselves run on the
// client's worker thread and are not counted here.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/WebRequests.h"
#include "support/HttpsTestServer.h"

namespace meadow {
namespace {

using test::HttpReply;
using test::HttpsTestServer;

struct NetBench {
    NetBench() {
        Log::SetQuiet(true);
        server.Route("/never", HttpReply::Stall());
        server.Route("/answer", HttpReply::Json(std::string(1024, 'a')));
        engine = std::make_unique<Engine>();
        web = WebRequests::Get();
        web->SetTrustedAuthorities(server.authorityFile());
    }
    ~NetBench() { engine.reset(); }

    WebRequest Request(const char* path) {
        WebRequest q;
        q.url = server.Url(path);
        q.timeoutSeconds = 600;
        return q;
    }

    HttpsTestServer server;
    std::unique_ptr<Engine> engine;
    WebRequests* web = nullptr;
};

// A whole engine frame (no objects) with state.range(0) transfers in flight.
void BM_FrameWithRequestsInFlight(benchmark::State& state) {
    NetBench b;
    int inFlight = int(state.range(0));
    for (int i = 0; i < inFlight; ++i) b.web->Send(b.Request("/never"), nullptr, [](WebResponse&) {});
    while (b.server.SeenCount("/never") < size_t(inFlight)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto _ : state) b.engine->Frame(1.0f / 60);
    state.counters["in_flight"] = double(b.web->pendingCount());
}
BENCHMARK(BM_FrameWithRequestsInFlight)->Arg(0)->Arg(1)->Arg(8);

// Starting a request from the frame thread (and dropping it again).
void BM_SendAndCancel(benchmark::State& state) {
    NetBench b;
    for (auto _ : state) {
        WebRequestId id = b.web->Send(b.Request("/never"), nullptr, [](WebResponse&) {});
        b.web->Cancel(id);
    }
}
BENCHMARK(BM_SendAndCancel);

// Handing one arrived answer (1 KB) to its callback on the frame thread.
void BM_DeliverAnswer(benchmark::State& state) {
    NetBench b;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.web->Send(b.Request("/answer"), nullptr, [&bytes](WebResponse& r) { bytes += r.body.size(); });
        while (!b.web->hasArrivals()) std::this_thread::yield();
        state.ResumeTiming();
        b.web->Deliver();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_DeliverAnswer)->Iterations(300);

// What pausing and resuming the timer costs by itself, to read BM_DeliverAnswer against.
void BM_DeliverNothingPaused(benchmark::State& state) {
    NetBench b;
    for (auto _ : state) {
        state.PauseTiming();
        state.ResumeTiming();
        b.web->Deliver();
    }
}
BENCHMARK(BM_DeliverNothingPaused)->Iterations(300);

}  // namespace
}  // namespace meadow
