// Where the admin shell reads its lines: on a terminal, a prompt with line editing and a history
// kept between sessions (libedit); from a pipe or a file, plain lines.
#pragma once

#include <optional>
#include <string>

class LectorLineas {
  public:
    // `terminal`: read through libedit, with the history of the file `historial` (read now and
    // written back when the reader ends; none when empty). Otherwise standard input as it is.
    LectorLineas(bool terminal, std::string historial);
    ~LectorLineas();
    LectorLineas(const LectorLineas&) = delete;
    LectorLineas& operator=(const LectorLineas&) = delete;

    // The next line without its end, after showing `indicador` on a terminal; nothing at the end
    // of the input (Ctrl-D on a terminal).
    std::optional<std::string> leer(const char* indicador);

  private:
    bool terminal_;
    std::string historial_;
};
