/*
 * Compiles a vertex and a fragment shader and links them into one program whose attribute slots
 * are fixed before the link. A compile or link failure deletes the GL objects made so far and
 * throws with the driver's log, so a constructed object holds a linked program.
 */
#include "platform/display/GLProgram.hpp"

#include <GLES2/gl2.h>
#include <vector>

#include "platform/runtime/Error.hpp"

namespace platform::display {

namespace {

GLuint compile(GLenum type, const std::string& source)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed character, so that log.data() is a valid empty string when the
        // reported length is 0.
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw runtime::Error(std::string("Shader compilation failed: ") + log.data());
    }
    return shader;
}

} // namespace

GLProgram::GLProgram(const std::string& vertexSource, const std::string& fragmentSource)
{
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // A binding takes effect only at the next link, so all four come before glLinkProgram. Names
    // that a shader lacks do no harm.
    glBindAttribLocation(_program, POSITION, "aPosition");
    glBindAttribLocation(_program, TEX_COORDS, "aTexCoords");
    glBindAttribLocation(_program, MULTIPLIER, "aMultiplier");
    glBindAttribLocation(_program, TEXTURED, "aTextured");
    glLinkProgram(_program);
    // Still attached, the shaders are only marked here and go away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        glGetProgramInfoLog(_program, length, nullptr, log.data());
        glDeleteProgram(_program);
        throw runtime::Error(std::string("Shader program link failed: ") + log.data());
    }
}

GLProgram::~GLProgram()
{
    // After forget() the name is 0 and nothing is deleted.
    if (_program)
        glDeleteProgram(_program);
}

int GLProgram::uniformLocation(const char* name) const
{
    return glGetUniformLocation(_program, name);
}

} // namespace platform::display
