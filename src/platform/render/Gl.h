#pragma once

// The one include of the GL headers. Keep to OpenGL ES 3.0 and GLSL ES 3.00, whatever the driver offers.

#include <GLES3/gl3.h>

#include <utility>

namespace bly::gl {

/// Owns one GL name and deletes it with the matching call.
template <void (*Delete)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint name) : _name(name) {}
    Handle(Handle&& other) noexcept : _name(std::exchange(other._name, 0)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Reset();
            _name = std::exchange(other._name, 0);
        }
        return *this;
    }
    ~Handle() { Reset(); }

    GLuint Get() const { return _name; }
    explicit operator bool() const { return _name != 0; }
    void Reset() {
        if (_name) Delete(_name);
        _name = 0;
    }

private:
    GLuint _name = 0;
};

inline void DeleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
inline void DeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
inline void DeleteFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
inline void DeleteRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}
inline void DeleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
inline void DeleteProgram(GLuint name) {
    glDeleteProgram(name);
}

using Buffer = Handle<DeleteBuffer>;
using Texture = Handle<DeleteTexture>;
using Framebuffer = Handle<DeleteFramebuffer>;
using Renderbuffer = Handle<DeleteRenderbuffer>;
using VertexArray = Handle<DeleteVertexArray>;
using Program = Handle<DeleteProgram>;

inline Buffer MakeBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return Buffer{name};
}
inline Texture MakeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return Texture{name};
}
inline Framebuffer MakeFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return Framebuffer{name};
}
inline Renderbuffer MakeRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return Renderbuffer{name};
}
inline VertexArray MakeVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return VertexArray{name};
}

/// True while a GL context is current on this thread; GPU objects are only made then.
bool HasContext();

}  // namespace bly::gl
