#pragma once
// The reader of the check of creation by name: the class names a source
// passes as a string literal to the calls that create a class by name. It
// knows the call forms of the tree (one table, LeitorCriacao.cpp) and reads
// past comments. A name passed through a variable is read from the
// variable's QString definition (a constant, a local or a member's default,
// in the source or in `contexto`, its unit's header); any other argument (a
// parameter, a call) is not the reader's business.
#include <QList>
#include <QString>

struct TnCriacaoLida {
    int Linha = 0;      // 1-based line of the literal (of the call, for a variable)
    QString Classe;     // the literal's text
    QString Chamada;    // the call form that takes it ("<form> via <variable>" for a variable)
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
QList<TnCriacaoLida> LerCriacoes(const QString& texto, const QString& contexto = QString());
