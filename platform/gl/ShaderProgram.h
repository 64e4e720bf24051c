#pragma once
// A linked GLSL program. Needs a current OpenGL context for its whole life.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

/// A shader that does not compile or link, or a context that cannot give what the renderer needs.
class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ShaderProgram {
public:
    /// Compiles and links; throws GlError carrying the driver's log, named after `name`.
    ShaderProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const;
    /// The uniform's location, or -1 when the program has no such (active) uniform.
    int Uniform(const char* name) const;

private:
    std::uint32_t _program = 0;
};

}  // namespace platform
