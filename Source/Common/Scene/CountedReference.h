// tCountedReference: a pointer that holds one counted reference to what it
// points at, for the textures of material layers and the vertex shaders of
// material passes. Copying takes another reference, destroying or resetting
// gives it back; the object that loses its last reference deletes itself.
#pragma once

template <class T, void (*tAddReference)(T&), void (*tDropReference)(T&)>
class tCountedReference
{
public:
    tCountedReference() = default;
    explicit tCountedReference(T* object) { Reset(object); }
    tCountedReference(const tCountedReference& other) { Reset(other.m_Object); }
    tCountedReference& operator=(const tCountedReference& other)
    {
        Reset(other.m_Object);
        return *this;
    }
    ~tCountedReference() { Reset(nullptr); }

    // The new reference is taken before the old one goes, so resetting to
    // the object already held keeps it alive.
    void Reset(T* object)
    {
        if (object)
            tAddReference(*object);
        T* old = m_Object;
        m_Object = object;
        if (old)
            tDropReference(*old);
    }

    T* Get() const { return m_Object; }

private:
    T* m_Object = nullptr;
};

class cTexture;
class cVertexShader;

void AddTextureReference(cTexture& texture);
void DropTextureReference(cTexture& texture);
void AddShaderReference(cVertexShader& shader);
void DropShaderReference(cVertexShader& shader);

using tTextureReference = tCountedReference<cTexture, &AddTextureReference, &DropTextureReference>;
using tShaderReference = tCountedReference<cVertexShader, &AddShaderReference, &DropShaderReference>;
