#pragma once
// A trigger that refuses writes to a table, on either engine, for the tests
// of failure paths; dropped when the object goes (on PostgreSQL the test
// database's schema outlives the test).
#include "nTestes.h"
#include "data/nConexao.h"

class TnGatilhoFalha {
public:
    // `evento` "insert" or "update"; `condicao` over new.<column> (empty:
    // every row). Names and texts are the test's own.
    TnGatilhoFalha(QString nome, QString tabela, const QString& evento, const QString& condicao = QString())
        : m_nome(std::move(nome)), m_tabela(std::move(tabela))
    {
        auto& c = nDMConexao();
        if (nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL) {
            c.ExecuteDirect(QStringLiteral("create or replace function %1() returns trigger as $$ begin if %2 then "
                                           "raise exception 'falha de teste'; end if; return new; end $$ language plpgsql")
                                .arg(m_nome, condicao.isEmpty() ? QStringLiteral("true") : condicao));
            c.ExecuteDirect(QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()")
                                .arg(m_nome, evento, m_tabela));
        } else {
            c.ExecuteDirect(QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort, 'falha de teste'); end")
                                .arg(m_nome, evento, m_tabela,
                                     condicao.isEmpty() ? QString() : QStringLiteral("when ") + condicao));
        }
    }
    ~TnGatilhoFalha()
    {
        auto& c = nDMConexao();
        try {
            while (c.InTransaction()) c.RollBack();
            if (c.TipoBanco() == TnTipoBanco::PostgreSQL) {
                c.ExecuteDirect(QStringLiteral("drop trigger if exists %1 on %2").arg(m_nome, m_tabela));
                c.ExecuteDirect(QStringLiteral("drop function if exists %1()").arg(m_nome));
            } else {
                c.ExecuteDirect(QStringLiteral("drop trigger if exists %1").arg(m_nome));
            }
        } catch (...) {
        }
    }
    TnGatilhoFalha(const TnGatilhoFalha&) = delete;
    TnGatilhoFalha& operator=(const TnGatilhoFalha&) = delete;

private:
    QString m_nome, m_tabela;
};
