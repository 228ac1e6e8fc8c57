// tavren-startup-bench: how long the graphics context takes to start, printed as "name value" lines.
//   tavren-startup-bench [RUNS]   RUNS start-ups (default 10); needs a display: scripts/bench.sh startup runs it
//                                 on Xvfb. Lives in bin/ beside the program so that it finds the same assets.
// Each run starts the whole context (SDL, window, accelerated renderer, the assets of the window's density, decoded
// beside the renderer's start-up) and shuts it down, and, while it is up, builds a second full asset set (both
// densities, decoded then made into textures on the one thread) on its renderer to time the assets alone.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Config/Style.hpp"
#include "Graphics/Context.hpp"

namespace {
using namespace tavren::graphics;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void printSummary(const std::string& name, std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    std::cout << name << "_min_s " << seconds.front() << '\n'
              << name << "_median_s " << seconds[seconds.size() / 2] << '\n'
              << name << "_max_s " << seconds.back() << '\n';
}
}  // namespace

int main(int argc, char** argv) {
    try {
        const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
        const tavren::config::Style style = tavren::config::defaultStyle();
        std::vector<double> startups, assetBuilds, shutdowns;
        for (int run = 0; run < runs; ++run) {
            auto start = Clock::now();
            const GraphicsContext context = initializeGraphicsContext(style, "tavren");
            startups.push_back(secondsSince(start));

            start = Clock::now();
            const Assets assets = buildAssets(style, context.renderer);
            assetBuilds.push_back(secondsSince(start));
            destroyAssets(assets);

            start = Clock::now();
            destroyGraphicsContext(context);
            shutdowns.push_back(secondsSince(start));
        }
        std::cout << "runs " << runs << '\n';
        printSummary("context_startup", startups);
        printSummary("asset_build", assetBuilds);
        printSummary("context_shutdown", shutdowns);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
