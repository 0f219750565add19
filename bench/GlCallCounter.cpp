/* Counts the OpenGL calls that the modeler and GLU make. Loaded with LD_PRELOAD, it
 * defines the gl* entry points they use; each one counts itself and forwards to the real
 * function found with dlsym(RTLD_NEXT). Calls that the GL library makes inside itself,
 * such as the commands replayed from a display list, are not seen, which is the point:
 * the count is what the program sends per frame.
 *
 * The bench reads the counts through glCallCounterTotal, glCallCounterReset and
 * glCallCounterPrint, looked up with dlsym(RTLD_DEFAULT). */
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

using std::FILE;

// Capacity of the two parallel tables below. One slot goes to each distinct wrapped function that
// is called, and the file wraps 68, so 128 leaves room to add more. With more than 128 wrappers in
// use, slotFor aborts, so raise this first.
enum { kMaxNames = 128 };

namespace {

// Holds the string literals made by #name in the wrappers. Literals live as long as the library,
// so storing the bare pointer without copying is enough.
const char* names[kMaxNames];
// counts[i] belongs to names[i]. Static storage starts it at zero, so a slot handed out for the
// first time needs no clearing. The increments take no lock, so the totals are exact only while
// one thread makes the GL calls.
unsigned long long counts[kMaxNames];
// Number of slots in use, filled from 0 without gaps. It only grows, because each wrapper keeps
// its slot number in a static for the life of the process.
int nameCount;

// Gives a name its index in the tables, adding it at the end if it is new. A wrapper calls this
// once, on its first call, and afterwards increments counts[slot] directly, so the linear search
// costs nothing per GL call.
int slotFor(const char* name) {
  int i;
  // The match is by pointer, not by text: two equal strings at different addresses would get two
  // slots. That suits the wrappers, since each passes its own literal a single time.
  for (i = 0; i < nameCount; ++i)
    if (names[i] == name) return i;
  // Checked before the write, so a 129th name stops the process instead of running past the
  // arrays.
  if (nameCount == kMaxNames) std::abort();
  names[nameCount] = name;
  // Returns the index just filled and then moves the end on: with three names stored, the new one
  // sits at index 3, 3 is returned and nameCount becomes 4.
  return nameCount++;
}

// Finds the function that a wrapper forwards to. The result is never null, so wrappers call it
// without a check.
void* realFunction(const char* name) {
  // RTLD_NEXT searches only the libraries loaded after this one. A default lookup could return the
  // wrapper itself, which would then call itself without end.
  void* function = dlsym(RTLD_NEXT, name);
  // A wrapper has nothing to call without the real function, so name the missing one and stop here
  // rather than jump through a null pointer.
  if (!function) {
    std::fprintf(stderr, "GlCallCounter: no %s to forward to\n", name);
    std::abort();
  }
  return function;
}

}  // namespace

/* One wrapper: a static slot and real pointer per function, filled on its first call. */
#define WRAP(ret, name, params, args)                                   \
  ret name params {                                                     \
    static int slot = -1;                                               \
    static ret(*real) params;                                           \
    if (!real) {                                                        \
      real = (ret(*) params)realFunction(#name);                        \
      slot = slotFor(#name);                                            \
    }                                                                   \
    ++counts[slot];                                                     \
    return real args;                                                   \
  }

/* The same for functions returning nothing. */
#define WRAPV(name, params, args)                                       \
  void name params {                                                    \
    static int slot = -1;                                               \
    static void(*real) params;                                          \
    if (!real) {                                                        \
      real = (void(*) params)realFunction(#name);                       \
      slot = slotFor(#name);                                            \
    }                                                                   \
    ++counts[slot];                                                     \
    real args;                                                          \
  }

/* The modeler's own. */
WRAPV(glBegin, (GLenum mode), (mode))
WRAPV(glBindTexture, (GLenum target, GLuint texture), (target, texture))
WRAPV(glCallList, (GLuint list), (list))
WRAPV(glClear, (GLbitfield mask), (mask))
WRAPV(glClearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))
WRAPV(glDeleteLists, (GLuint list, GLsizei range), (list, range))
WRAPV(glDisable, (GLenum cap), (cap))
WRAPV(glEnable, (GLenum cap), (cap))
WRAPV(glEnd, (void), ())
WRAPV(glEndList, (void), ())
WRAP(GLuint, glGenLists, (GLsizei range), (range))
WRAPV(glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
WRAPV(glGetDoublev, (GLenum pname, GLdouble* params), (pname, params))
WRAPV(glGetIntegerv, (GLenum pname, GLint* params), (pname, params))
WRAPV(glGetLightfv, (GLenum light, GLenum pname, GLfloat* params), (light, pname, params))
WRAP(GLboolean, glIsTexture, (GLuint texture), (texture))
WRAPV(glLightModelfv, (GLenum pname, const GLfloat* params), (pname, params))
WRAPV(glLightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))
WRAPV(glLoadIdentity, (void), ())
WRAPV(glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))
WRAPV(glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))
WRAPV(glMatrixMode, (GLenum mode), (mode))
WRAPV(glMultMatrixd, (const GLdouble* m), (m))
WRAPV(glNewList, (GLuint list, GLenum mode), (list, mode))
WRAPV(glNormal3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
WRAPV(glPixelStorei, (GLenum pname, GLint param), (pname, param))
WRAPV(glPolygonMode, (GLenum face, GLenum mode), (face, mode))
WRAPV(glPopMatrix, (void), ())
WRAPV(glPushMatrix, (void), ())
WRAPV(glReadBuffer, (GLenum mode), (mode))
WRAPV(glReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                     GLvoid* pixels), (x, y, w, h, format, type, pixels))
WRAPV(glRotated, (GLdouble a, GLdouble x, GLdouble y, GLdouble z), (a, x, y, z))
WRAPV(glScaled, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
WRAPV(glShadeModel, (GLenum mode), (mode))
WRAPV(glTranslated, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
WRAPV(glVertex3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
WRAPV(glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))

/* GLU's (quadrics and mipmaps; the evaluator ones for completeness). */
WRAPV(glColor3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b))
WRAPV(glEvalCoord1f, (GLfloat u), (u))
WRAPV(glEvalCoord2f, (GLfloat u, GLfloat v), (u, v))
WRAPV(glEvalMesh1, (GLenum mode, GLint i1, GLint i2), (mode, i1, i2))
WRAPV(glEvalMesh2, (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2), (mode, i1, i2, j1, j2))
WRAPV(glEvalPoint1, (GLint i), (i))
WRAPV(glEvalPoint2, (GLint i, GLint j), (i, j))
WRAPV(glGetFloatv, (GLenum pname, GLfloat* params), (pname, params))
WRAP(const GLubyte*, glGetString, (GLenum name), (name))
WRAPV(glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint* params),
      (target, level, pname, params))
WRAPV(glMap1f, (GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order,
                const GLfloat* points), (target, u1, u2, stride, order, points))
WRAPV(glMap2f, (GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1,
                GLfloat v2, GLint vstride, GLint vorder, const GLfloat* points),
      (target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points))
WRAPV(glMapGrid1f, (GLint un, GLfloat u1, GLfloat u2), (un, u1, u2))
WRAPV(glMapGrid2d, (GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2),
      (un, u1, u2, vn, v1, v2))
WRAPV(glMapGrid2f, (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2),
      (un, u1, u2, vn, v1, v2))
WRAPV(glMultMatrixf, (const GLfloat* m), (m))
WRAPV(glNormal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
WRAPV(glNormal3fv, (const GLfloat* v), (v))
WRAPV(glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f),
      (l, r, b, t, n, f))
WRAPV(glPopAttrib, (void), ())
WRAPV(glPushAttrib, (GLbitfield mask), (mask))
WRAPV(glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
WRAPV(glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
WRAPV(glTexImage1D, (GLenum target, GLint level, GLint internalFormat, GLsizei width,
                     GLint border, GLenum format, GLenum type, const GLvoid* pixels),
      (target, level, internalFormat, width, border, format, type, pixels))
WRAPV(glTexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei width,
                     GLsizei height, GLint border, GLenum format, GLenum type,
                     const GLvoid* pixels),
      (target, level, internalFormat, width, height, border, format, type, pixels))
WRAPV(glTexImage3D, (GLenum target, GLint level, GLint internalFormat, GLsizei width,
                     GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type,
                     const GLvoid* pixels),
      (target, level, internalFormat, width, height, depth, border, format, type, pixels))
WRAPV(glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
WRAPV(glVertex2f, (GLfloat x, GLfloat y), (x, y))
WRAPV(glVertex2fv, (const GLfloat* v), (v))
WRAPV(glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
WRAPV(glVertex3fv, (const GLfloat* v), (v))

/* What the bench reads. */
extern "C" {
// C linkage keeps the plain symbol name that the bench passes to dlsym. The lookup carries no
// type, so a change to this signature must also be made in the bench's Total alias.
unsigned long long glCallCounterTotal(void) {
  unsigned long long total = 0;
  int i;
  for (i = 0; i < nameCount; ++i) total += counts[i];
  return total;
}

// Zeroes the counts but keeps names and nameCount. The wrappers still hold their slot numbers, and
// handing those out again would credit calls to the wrong function.
void glCallCounterReset(void) {
  int i;
  for (i = 0; i < nameCount; ++i) counts[i] = 0;
}

/* One "name count" line per function called since the last reset, most called first. */
void glCallCounterPrint(FILE* out) {
  // Sorts indices rather than the tables, whose positions must stay fixed for the wrappers. Only
  // the first nameCount entries are set and read.
  int order[kMaxNames];
  int i, j, shown = 0;
  for (i = 0; i < nameCount; ++i) order[i] = i;
  // Insertion sort, largest count first. The strict comparison leaves equal counts in the order
  // the functions were first called: counts 5, 9, 9 give the order 1, 2, 0.
  for (i = 1; i < nameCount; ++i)
    for (j = i; j > 0 && counts[order[j]] > counts[order[j - 1]]; --j) {
      int t = order[j];
      order[j] = order[j - 1];
      order[j - 1] = t;
    }
  for (i = 0; i < nameCount; ++i) {
    // A function called before the last reset but not since still owns a slot, with a count of 0.
    if (counts[order[i]] == 0) continue;
    // All entries go on one line, joined by commas, because the bench prints a key in front and
    // its field() reads a single line. shown is 0 for the first entry printed, so that one gets no
    // separator even when earlier slots were skipped.
    std::fprintf(out, "%s%s %llu", shown++ ? ", " : "", names[order[i]], counts[order[i]]);
  }
  // Ends the line even when nothing was counted, so that the next key the bench prints starts a
  // line of its own, as field() requires.
  std::fprintf(out, "\n");
}

}  // extern "C"
