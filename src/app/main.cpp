#include "platform/engine/Engine.h"

int main(int argc, char** argv) {
    meadow::Engine engine;
    engine.RunFrames(1);
    return 0;
}
