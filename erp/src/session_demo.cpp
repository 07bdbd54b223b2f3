/*
 * Fills a new database with sample rows: three companies, the user's links to two of them, and the
 * texts shown for known database errors. The logos are drawn in memory as complete BMP files, so
 * no image files are needed. All rows go through the caller's connection, and no transaction is
 * opened or committed here.
 */
#include <cstdint>

#include "erp/erp_database.h"

namespace erp {

std::vector<unsigned char> MakeBitmap(int width, int height, unsigned seed) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
    // while 120 needs 360 and takes just that.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(rowSize * height);
    const std::uint32_t fileSize = 54 + imageSize;
    // Starts all zero, so header fields not set below and the padding at the row ends stay 0.
    std::vector<unsigned char> b(fileSize, 0);
    // BMP numbers are stored low byte first: a file size of 21654 (hex 5496) becomes 96 54 00 00.
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        b[at] = static_cast<unsigned char>(v);
        b[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xffff);
        put16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, fileSize);
    // Pixels start at byte 54, after a file header of 14 bytes and the 40-byte information header
    // whose size comes next.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    // A positive height means that rows are stored from the bottom up, so y = 0 below is the
    // lowest row of the picture.
    put32(22, static_cast<std::uint32_t>(height));
    put16(26, 1);
    // 24 bits per pixel, which the three bytes per pixel in rowSize and in the drawing loop must
    // match.
    put16(28, 24);
    put32(34, imageSize);
    // Horizontal and vertical resolution in pixels per metre, about 72 per inch.
    put32(38, 2835);
    put32(42, 2835);
    // A framed emblem: a coloured disc on a light background, the colour chosen by the seed.
    const unsigned char r = static_cast<unsigned char>(40 + seed * 70 % 180);
    // The remainders keep each channel under 256, so the casts lose nothing. Seed 1 gives red 110,
    // green 100, blue 180; seed 2 gives 180, 140, 120.
    const unsigned char g = static_cast<unsigned char>(60 + seed * 40 % 160);
    const unsigned char bl = static_cast<unsigned char>(90 + seed * 90 % 150);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::size_t at = 54 + static_cast<std::size_t>(y * rowSize + x * 3);
            int dx = x - width / 2, dy = y - height / 2;
            // Two fifths of the shorter side, so the disc stays within the picture: 24 for a logo
            // of 120 by 60.
            int radius = (width < height ? width : height) * 2 / 5;
            // The frame is two pixels wide and is tested before the disc when the colour is
            // chosen.
            bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            bool disc = dx * dx + dy * dy <= radius * radius;
            unsigned char pr = border ? 30
                               : disc ? r
                                      : 245,
                          pg = border ? 30
                               : disc ? g
                                      : 245,
                          pb = border ? 30
                               : disc ? bl
                                      : 240;
            // BMP keeps the channels of a pixel in the order blue, green, red.
            b[at] = pb;
            b[at + 1] = pg;
            b[at + 2] = pr;
        }
    return b;
}

void LoadSessionDemo(db::Connection& admin, const std::string& allowedUser) {
    struct Company {
        double code;
        const char* name;
        bool logo;
    };
    const Company companies[] = {
        {1, "Comercial Tavares de Alimentos Ltda", true},
        {2, "Distribuidora Serra Azul S.A.", true},
        {3, "Padaria São José Ltda", false},
    };
    for (const Company& c : companies) {
        // The company code is the seed, which gives companies 1 and 2 different colours. Company 3
        // is stored with a null logo, so the data also has a company without one.
        db::Value logo = c.logo ? db::Value(MakeBitmap(120, 60, static_cast<unsigned>(c.code))) : db::Value();
        admin.Execute(
            "insert into orbis_fis.empresa (codigo_empresa, razao_social, logotipo) values (:c, :n, :l)",
            {db::Value(c.code), db::Value(c.name), logo});
    }
    // Company 3 gets no link, so the data holds a company that is not assigned to this user.
    for (double code : {1.0, 2.0})
        admin.Execute("insert into orbis.usuario_empresa (usuario, codigo_empresa) values (:u, :c)",
                      {db::Value(allowedUser), db::Value(code)});
    struct Message {
        int priority;
        const char* pattern;
        const char* text;
    };
    // Patterns of both engines' texts for the same situations: each fault has one message whichever engine
    // raised it.
    const Message messages[] = {
        {10, "division by zero",
         "Divisão por zero em um cálculo do relatório. Verifique os valores cadastrados."},
        {20, "invalid input syntax for type numeric",
         "Valor não numérico encontrado onde se esperava um número."},
        {30, "permission denied", "Usuário sem permissão para esta operação."},
        {31, "not authorized", "Usuário sem permissão para esta operação."},
        {40, "more than one row returned by a subquery",
         "Consulta retornou mais de uma linha onde se esperava uma."},
        {50, "ORBIS_USER", "Não foi possível habilitar o perfil de acesso do sistema."},
        {60, "duplicate key value violates unique constraint",
         "Registro já cadastrado: já existe um registro com esta chave."},
        {61, "UNIQUE constraint failed", "Registro já cadastrado: já existe um registro com esta chave."},
        {70, "violates foreign key constraint",
         "Registro relacionado não encontrado ou ainda em uso por outro cadastro."},
        {71, "FOREIGN KEY constraint failed",
         "Registro relacionado não encontrado ou ainda em uso por outro cadastro."},
        {80, "violates not-null constraint", "Campo obrigatório não informado."},
        {81, "NOT NULL constraint failed", "Campo obrigatório não informado."},
        {90, "server closed the connection unexpectedly",
         "A conexão com o banco de dados foi perdida. Verifique a rede e o servidor e tente novamente."},
        {91, "terminating connection",
         "A conexão com o banco de dados foi perdida. Verifique a rede e o servidor e tente novamente."},
        {92, "no connection to the server",
         "A conexão com o banco de dados foi perdida. Verifique a rede e o servidor e tente novamente."},
        {93, "database is locked",
         "O banco de dados está ocupado por outra operação. Tente novamente em instantes."},
        {94, "lock timeout",
         "O banco de dados está ocupado por outra operação. Tente novamente em instantes."},
        {95, "malformed", "O arquivo do banco de dados está danificado. Restaure a cópia de segurança."},
        {96, "readonly database", "O banco de dados está disponível apenas para leitura."},
        {97, "read-only transaction", "O banco de dados está disponível apenas para leitura."},
        {98, "locking protocol",
         "O banco de dados está ocupado por outra operação. Tente novamente em instantes."},
        {99, "could not obtain lock",
         "O banco de dados está ocupado por outra operação. Tente novamente em instantes."},
        {100, "does not exist", "Objeto do banco de dados não encontrado."},
        {101, "no such", "Objeto do banco de dados não encontrado."},
    };
    // Each priority occurs once in the list, and the broadest patterns, "does not exist" and "no
    // such", have the highest numbers.
    for (const Message& m : messages)
        admin.Execute("insert into orbis.mensagem_erro (prioridade, padrao, mensagem) values (:p, :pad, :m)",
                      {db::Value(m.priority), db::Value(m.pattern), db::Value(m.text)});
}

} // namespace erp
