// Every line the message log gets while the recorder lives, with its kind.
#pragma once

#include "Common/Reflection/Event.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/Object.h"

#include <string>
#include <vector>

class cMessageRecorder : public cObject
{
public:
    cMessageRecorder() { MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &cMessageRecorder::OnMessage)); }
    ~cMessageRecorder() override { MessageLog.RemoveEvent(kMessagePosted, this); }
    cMessageRecorder(const cMessageRecorder&) = delete;
    cMessageRecorder& operator=(const cMessageRecorder&) = delete;

    void OnMessage(cObject* argument)
    {
        const auto* line = static_cast<const cLogEventArg*>(argument);
        lines.push_back(line->text.GetString());
        kinds.push_back(line->kind);
    }

    // The lines of that kind, in the order they came.
    std::vector<std::string> LinesOf(int kind) const
    {
        std::vector<std::string> of;
        for (size_t i = 0; i < lines.size(); ++i)
            if (kinds[i] == kind)
                of.push_back(lines[i]);
        return of;
    }

    std::vector<std::string> lines;
    std::vector<int> kinds;
};
