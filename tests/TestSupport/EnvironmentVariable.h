// Sets an environment variable for a test's scope and puts the old value
// (or its absence) back afterwards.
#pragma once

#include <cstdlib>
#include <string>

class cEnvironmentVariable
{
public:
    cEnvironmentVariable(const char* name, const std::string& value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old, m_Had = true;
        setenv(name, value.c_str(), 1);
    }
    ~cEnvironmentVariable()
    {
        if (m_Had)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }
    cEnvironmentVariable(const cEnvironmentVariable&) = delete;
    cEnvironmentVariable& operator=(const cEnvironmentVariable&) = delete;

private:
    const char* m_Name;
    std::string m_Old;
    bool m_Had = false;
};
