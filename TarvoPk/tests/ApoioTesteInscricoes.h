#pragma once
// The federal registrations offices hold, as the table the runs that find or
// make the fiscal person of a financial person are tested over. Each case
// gives two parties a registration: one registration typed with any mask is
// one fiscal person for both (found by its digits, also when a person was
// stored before under another mask); a registration that stands for none
// (blank, blanks, zeros under any mask) is nobody's, so each party gets a
// person of its own.
namespace apoio_inscricoes {

struct TnCasoInscricao {
    const char* nome;
    const char* parteA;
    const char* parteB;
    bool umaPessoa;                // one fiscal person serves both parties
    const char* gravada = nullptr; // a person stored before with this registration
};

inline const TnCasoInscricao kCasos[] = {
    {"CNPJ com máscara", "45.997.418/0001-53", "45.997.418/0001-53", true},
    {"CNPJ sem máscara", "45997418000153", "45997418000153", true},
    {"CNPJ digitado de dois jeitos", "45997418000153", "45.997.418/0001-53", true},
    {"CPF com máscara e sem", "529.982.247-25", "52998224725", true},
    {"CNPJ já gravado sem máscara", "45.997.418/0001-53", "45.997.418/0001-53", true, "45997418000153"},
    {"em branco", "", "", false},
    {"brancos", "              ", "   ", false},
    {"zeros com máscara", "00.000.000/0000-00", "000.000.000-00", false},
    {"zeros sem máscara", "00000000000000", "00000000000", false},
};

} // namespace apoio_inscricoes
