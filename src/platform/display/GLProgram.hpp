#pragma once
#include <string>

namespace platform::display {

/// A linked GL shader program for the quad vertex format. Attribute locations are fixed:
/// 0 position, 1 texture coordinates, 2 colour multiplier, 3 whether the vertex samples the
/// texture (a program need not use them all). Compile or link failures throw runtime::Error
/// with the driver's log. Owned by its renderer; it must be destroyed while its context is
/// current (or after a loss, with forget()).
class GLProgram {
public:
    static constexpr unsigned POSITION = 0;
    static constexpr unsigned TEX_COORDS = 1;
    static constexpr unsigned MULTIPLIER = 2;
    static constexpr unsigned TEXTURED = 3;

    GLProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    unsigned name() const { return _program; }
    int uniformLocation(const char* name) const;
    /// Drops the GL name without deleting it (its context is gone).
    void forget() { _program = 0; }

private:
    unsigned _program = 0;
};

} // namespace platform::display
