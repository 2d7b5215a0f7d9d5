// The particle writer: turns the readable effect descriptions of a particle source into ".pex"
// particle configs, one per effect, each carrying every element an emitter reads (values the
// description leaves out take the defaults below), so that the same source gives the same bytes.
//
//   particle-writer --source content/particles/particles.json --out build/content
//
// A description names "folder" (under --out) and lists "effects", each with "name" (the file is
// the name and ".pex") and any of the keys of kElements; colours are [red, green, blue, alpha]
// lists and pairs (x and y) are [x, y] lists. Angles are in degrees, as the format keeps them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "ParticleWriterCommandLine.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Element {
    const char* key;     // in the description
    const char* element; // in the config
    const char* kind;    // "value", "pair", "color", "texture"
    const char* fallback;
};

// The config's elements in the order the file lists them.
constexpr Element kElements[] = {
    {"texture", "texture", "texture", "particles/dot.png"},
    {"sourcePositionVariance", "sourcePositionVariance", "pair", "[0,0]"},
    {"speed", "speed", "value", "100"},
    {"speedVariance", "speedVariance", "value", "0"},
    {"lifespan", "particleLifeSpan", "value", "1"},
    {"lifespanVariance", "particleLifespanVariance", "value", "0"},
    {"angle", "angle", "value", "270"},
    {"angleVariance", "angleVariance", "value", "0"},
    {"gravity", "gravity", "pair", "[0,0]"},
    {"radialAcceleration", "radialAcceleration", "value", "0"},
    {"tangentialAcceleration", "tangentialAcceleration", "value", "0"},
    {"radialAccelVariance", "radialAccelVariance", "value", "0"},
    {"tangentialAccelVariance", "tangentialAccelVariance", "value", "0"},
    {"startColor", "startColor", "color", "[1,1,1,1]"},
    {"startColorVariance", "startColorVariance", "color", "[0,0,0,0]"},
    {"finishColor", "finishColor", "color", "[1,1,1,0]"},
    {"finishColorVariance", "finishColorVariance", "color", "[0,0,0,0]"},
    {"maxParticles", "maxParticles", "value", "50"},
    {"startSize", "startParticleSize", "value", "16"},
    {"startSizeVariance", "startParticleSizeVariance", "value", "0"},
    {"finishSize", "finishParticleSize", "value", "8"},
    {"finishSizeVariance", "FinishParticleSizeVariance", "value", "0"},
    {"duration", "duration", "value", "-1"},
    {"emitterType", "emitterType", "value", "0"},
    {"maxRadius", "maxRadius", "value", "0"},
    {"maxRadiusVariance", "maxRadiusVariance", "value", "0"},
    {"minRadius", "minRadius", "value", "0"},
    {"rotatePerSecond", "rotatePerSecond", "value", "0"},
    {"rotatePerSecondVariance", "rotatePerSecondVariance", "value", "0"},
    {"blendSource", "blendFuncSource", "value", "1"},
    {"blendDestination", "blendFuncDestination", "value", "771"},
    {"rotationStart", "rotationStart", "value", "0"},
    {"rotationStartVariance", "rotationStartVariance", "value", "0"},
    {"rotationEnd", "rotationEnd", "value", "0"},
    {"rotationEndVariance", "rotationEndVariance", "value", "0"},
};

// Numbers as the shortest text that reads back the same, so the files stay readable.
std::string number(const json& value)
{
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value.get<double>());
    return buffer;
}

std::string pex(const json& effect)
{
    std::string out = "<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n";
    for (const Element& e : kElements) {
        const json value = effect.contains(e.key) ? effect.at(e.key) : json::parse(e.fallback);
        const std::string kind = e.kind;
        out += std::string("  <") + e.element;
        if (kind == "texture") {
            out += " name=\"" + (value.is_string() ? value.get<std::string>() : std::string(e.fallback)) + "\"";
        } else if (kind == "pair") {
            out += " x=\"" + number(value.at(0)) + "\" y=\"" + number(value.at(1)) + "\"";
        } else if (kind == "color") {
            out += " red=\"" + number(value.at(0)) + "\" green=\"" + number(value.at(1)) + "\" blue=\"" +
                   number(value.at(2)) + "\" alpha=\"" + number(value.at(3)) + "\"";
        } else {
            out += " value=\"" + number(value) + "\"";
        }
        out += "/>\n";
    }
    return out + "</particleEmitterConfig>\n";
}

int run(const particlewriter::ParticleWriterCommandLine& cl)
{
    const std::string& source = cl.source;
    const std::string& out = cl.out;
    std::ifstream in(source);
    if (!in)
        throw std::runtime_error("cannot read " + source);
    const json description = json::parse(in);
    const fs::path folder = fs::path(out) / description.at("folder").get<std::string>();
    fs::create_directories(folder);
    for (const auto& effect : description.at("effects")) {
        for (const auto& [key, value] : effect.items()) {
            bool known = key == "name" || key == "comment";
            for (const Element& e : kElements)
                known = known || key == e.key;
            if (!known)
                throw std::runtime_error("effect " + effect.value("name", std::string("?")) + ": unknown key " + key);
        }
        const fs::path path = folder / (effect.at("name").get<std::string>() + ".pex");
        std::ofstream file(path, std::ios::binary);
        file << pex(effect);
        if (!file)
            throw std::runtime_error("cannot write " + path.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    particlewriter::ParticleWriterCommandLine cl;
    return particlewriter::ParticleWriterCommandLine::parser(cl).run(argc, argv, [&cl] { return run(cl); });
}
