/*
 * Owns a framebuffer with one colour and one depth renderbuffer, and copies the colour out to
 * memory. The constructor makes the three objects and leaves the framebuffer bound; after another
 * bind, Bind is needed before drawing here again. The context they were made in has to be current
 * for each GL call, the destructor's included.
 */
#include "platform/gl/OffscreenTarget.h"

#include "platform/gl/IgnoreLibraryLeaks.h"
#include "platform/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string>

namespace platform {

OffscreenTarget::OffscreenTarget(int width, int height) : _width(width), _height(height) {
    const IgnoreLibraryLeaks driver;
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The destructor does not run for a constructor that throws, so the objects are deleted
        // here.
        Release();
        throw GlError("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                      " framebuffer (status " + std::to_string(status) + ")");
    }
}

OffscreenTarget::~OffscreenTarget() { Release(); }

// Clears the ids once deleted, so a second call deletes nothing. It also puts drawing and reading
// back on the default framebuffer, whatever was bound before.
void OffscreenTarget::Release() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    if (_color) glDeleteRenderbuffers(1, &_color);
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    _depth = _color = _framebuffer = 0;
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer); }

std::vector<std::uint8_t> OffscreenTarget::ReadPixels() const {
    const auto row = static_cast<std::size_t>(_width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(_height));
    const IgnoreLibraryLeaks driver;
    // Only the read binding changes, so draws keep their target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    // The vector has no padding between rows. With an alignment of 8 left over, a row of 3 pixels
    // would take 16 bytes instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom up.
    std::vector<std::uint8_t> swap(row);
    // An odd height leaves its middle row in place: of 5 rows, 0 swaps with 4 and 1 with 3.
    for (int y = 0; y < _height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(_height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The picture is opaque whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

}  // namespace platform
