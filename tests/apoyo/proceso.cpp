#include "apoyo/proceso.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "apoyo/base_temporal.h"

namespace {

std::string leerArchivo(const std::filesystem::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(archivo), {}};
}

// In the child, which may only make system calls (the test may hold other threads): standard
// input, output and error from and to the files, then the program.
[[noreturn]] void ejecutarHijo(char* const argv[], const char* entrada, const char* salida,
                               const char* errores) {
    const std::pair<const char*, int> flujos[] = {
        {entrada, STDIN_FILENO}, {salida, STDOUT_FILENO}, {errores, STDERR_FILENO}};
    for (const auto& [ruta, flujo] : flujos) {
        const int fd =
            open(ruta, flujo == STDIN_FILENO ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, flujo) < 0) _exit(127);
        close(fd);
    }
    execvp(argv[0], argv);
    _exit(127);
}

}  // namespace

SalidaProceso correrProceso(const std::vector<std::string>& argumentos,
                            const std::string& entrada) {
    CarpetaTemporal carpeta;
    const std::string rutaEntrada = carpeta.ruta() / "entrada",
                      rutaSalida = carpeta.ruta() / "salida",
                      rutaErrores = carpeta.ruta() / "errores";
    std::ofstream(rutaEntrada, std::ios::binary) << entrada;
    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t hijo = fork();
    if (hijo == 0)
        ejecutarHijo(argv.data(), rutaEntrada.c_str(), rutaSalida.c_str(), rutaErrores.c_str());
    SalidaProceso s;
    int estado = 0;
    if (hijo > 0 && waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado))
        s.estado = WEXITSTATUS(estado);
    s.salida = leerArchivo(rutaSalida);
    s.errores = leerArchivo(rutaErrores);
    return s;
}
