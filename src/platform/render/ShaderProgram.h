#pragma once
// ShaderProgram: one compiled and linked GLSL ES 3.00 program with the
// uniform locations the renderer sets, looked up once. ShaderLibrary builds
// the variants of the scene shaders on first use and keeps them for the
// context's lifetime. Internal to the render module.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace meadow {

enum class ShaderKind : uint8_t;

enum ShaderUniform : int {
    UModel, UViewProj, UNormalMat, UColor, UMainTex, UMainTexST, UCameraPos, USunDir, USunColor, USkyColor,
    UGroundColor, UFogColor, UFogRange, UTime, UCompress, UOutline, UGlowColor, UHasTexture, ULayer0, ULayer1,
    ULayer2, ULayer3, UXform, UTop, UHorizon, UUvScale, UniformCount
};

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false (and a logged error with the driver's message) on failure.
    bool Build(const std::string& name, const std::string& vertex, const std::string& fragment);
    void Use() const;
    int Location(ShaderUniform u) const { return _loc[u]; }
    uint32_t id() const { return _id; }

private:
    uint32_t _id = 0;
    uint32_t _context = 0;
    int _loc[UniformCount] = {};
};

// Variants of the scene shaders by kind and feature switches.
class ShaderLibrary {
public:
    enum Feature : uint32_t { FeatureOutline = 1, FeatureLayerBlend = 2 };
    // Null (after one logged error per variant) when the variant does not build.
    ShaderProgram* Scene(ShaderKind kind, uint32_t features);
    ShaderProgram* Sky();
    ShaderProgram* Ui();
    // True once after programs were built since the last call.
    bool TakeBuilt() {
        bool b = _built;
        _built = false;
        return b;
    }
    void Clear() {
        _programs.clear();
        _failed.clear();
        _scene = {};
    }

private:
    static constexpr size_t kFeatureCombinations = 4;
    struct Slot {
        ShaderProgram* program = nullptr;
        bool tried = false;
    };
    // Scene variants by kind and features, looked up without building their sources.
    std::array<Slot, 4 * kFeatureCombinations> _scene{};
    ShaderProgram* Get(const std::string& key, const std::string& vs, const std::string& fs);
    std::map<std::string, std::unique_ptr<ShaderProgram>> _programs;
    std::map<std::string, bool> _failed;
    bool _built = false;
};

}  // namespace meadow
