#pragma once
// The OpenGL 3.3 core entry points, called directly: the GL library exports them all, so
// the renderer needs no loader. Every file of the renderer takes GL from here, so the
// prototypes switch is set before the header is first read.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
