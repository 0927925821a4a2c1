#pragma once
// The reader of the check of creation by name: the class names a source
// passes as a string literal to the calls that create a class by name. It
// knows the call forms of the tree (one table, LeitorCriacao.cpp) and reads
// past comments; an argument that is not a literal (a variable, a call) is
// not the reader's business.
#include <QList>
#include <QString>

struct TnCriacaoLida {
    int Linha = 0;      // 1-based line of the literal
    QString Classe;     // the literal's text
    QString Chamada;    // the call form that takes it
};

// A call form: the function (or member function) and the position of its
// class-name argument (0: the first).
struct TnFormaCriacao {
    const char* Funcao;
    int Argumento;
};

// The call forms of the tree that create a class by name.
const QList<TnFormaCriacao>& FormasCriacao();

// The creations of `texto` (a C++ source), in the order they appear.
QList<TnCriacaoLida> LerCriacoes(const QString& texto);
