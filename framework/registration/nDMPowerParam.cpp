#include "registration/nDMPowerParam.h"
#include "core/nMensagensContagem.h"
#include <functional>
#include <QScopeGuard>
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSchema.h"
#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <QFile>

namespace {
QString mensagemRequerido(const TnParamItem& p)
{
    return QStringLiteral("Parâmetro '%1' deve ser informado").arg(p.Caption.isEmpty() ? p.Nome : p.Caption);
}
} // namespace

TnTipoParam TnTipoParamFromName(const QString& n)
{
    const QString t = n.trimmed().toLower();
    if (t == u"date" || t == u"data") return TnTipoParam::Date;
    if (t == u"integer" || t == u"inteiro") return TnTipoParam::Integer;
    if (t == u"float" || t == u"decimal" || t == u"number") return TnTipoParam::Float;
    if (t == u"boolean" || t == u"bool") return TnTipoParam::Boolean;
    if (t == u"list" || t == u"lista") return TnTipoParam::List;
    if (t == u"multi") return TnTipoParam::Multi;
    return TnTipoParam::String;
}

void TnParamItem::SetValue(const QVariant& v)
{
    if (m_valor == v && m_valor.typeId() == v.typeId()) return;
    m_valor = v;
    if (OnChange) OnChange(*this);
}

bool TnParamItem::IsNull() const
{
    return !m_valor.isValid() || m_valor.isNull() || GetAsString().trimmed().isEmpty();
}

QString TnParamItem::GetAsString() const
{
    if (m_valor.typeId() == QMetaType::QDate) return m_valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (m_valor.typeId() == QMetaType::QStringList) return m_valor.toStringList().join(u';');
    return m_valor.toString();
}

int TnParamItem::GetAsInteger() const
{
    bool ok = false;
    const int v = m_valor.typeId() == QMetaType::QString ? m_valor.toString().trimmed().toInt(&ok) : m_valor.toInt(&ok);
    return ok ? v : 0;
}

double TnParamItem::GetAsFloat() const { return GetAsDecimal().toDouble(); }

Decimal TnParamItem::GetAsDecimal() const
{
    if (m_valor.typeId() == QMetaType::QString) {
        // What the user typed on the panel, in the one user notation; the
        // error names the parameter so the panel can focus it.
        TnCampoDecimal c;
        c.Nome = Nome;
        c.Caption = Caption;
        std::optional<Decimal> d;
        try {
            d = Decimal::fromTyped(m_valor.toString(), c);
        } catch (const EnField& e) {
            throw EnParam(Nome, e.Message());
        }
        if (!d && Required) throw EnParam(Nome, mensagemRequerido(*this));
        return d.value_or(Decimal());
    }
    try {
        return Decimal::fromVariant(m_valor, Decimal::Scale, Nome);
    } catch (const EnField& e) {
        throw EnParam(Nome, e.Message());
    }
}

QDate TnParamItem::GetAsDate() const
{
    if (m_valor.typeId() == QMetaType::QDate) return m_valor.toDate();
    if (m_valor.typeId() == QMetaType::QDateTime) return m_valor.toDateTime().date();
    return StrToDateBR(m_valor.toString().trimmed());
}

bool TnParamItem::GetAsBoolean() const
{
    const QString s = GetAsString().trimmed().toLower();
    return s == u"1" || s == u"true" || s == u"sim" || s == u"s";
}

QStringList TnParamItem::GetAsLista() const
{
    if (m_valor.typeId() == QMetaType::QStringList) return m_valor.toStringList();
    return m_valor.toString().split(u';', Qt::SkipEmptyParts);
}

TnParamItem* TnpqPowerParam::FindParam(const QString& nome)
{
    for (auto& p : m_params)
        if (p->Nome.compare(nome, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TnParamItem& TnpqPowerParam::Param(const QString& nome)
{
    if (TnParamItem* p = FindParam(nome)) return *p;
    throw EnParamNaoEncontrado(nome);
}

TnParamItem& TnpqPowerParam::AddParam(const QString& nome, TnTipoParam tipo, const QString& caption)
{
    if (TnParamItem* p = FindParam(nome)) return *p;
    m_params.push_back(std::make_unique<TnParamItem>(nome, tipo));
    TnParamItem& p = *m_params.back();
    p.Caption = caption;
    p.OnChange = [this](TnParamItem& i) { if (OnParamChange) OnParamChange(i); };
    return p;
}

TnDMPowerParam::TnDMPowerParam() = default;
TnDMPowerParam::~TnDMPowerParam() = default;

QString TnDMPowerParam::CaminhoRecurso() const { return nCaminhoFormResource(ClassName()); }

void TnDMPowerParam::DataModuleCreate()
{
    const QString caminho = CaminhoRecurso();
    if (QFile::exists(caminho)) {
        m_recurso = nLerFormResource(caminho);
        Caption = m_recurso.Caption;
        for (const TnParamDef& d : m_recurso.Params) {
            TnParamItem& p = npqPowerParam.AddParam(d.Nome, TnTipoParamFromName(d.Tipo), d.Caption);
            p.Hint = d.Hint;
            p.Itens = d.Itens;
            p.Required = d.Required;
            p.Enabled = d.Enabled;
            p.Visible = d.Visible;
            p.Dicionario = d.Dicionario;
            p.LinkClasse = d.LinkClasse;
            p.TipoControle = d.TipoControle;
            if (d.Valor.isValid() && !d.Valor.isNull()) p.SetValue(d.Valor);
        }
    }
}

void TnDMPowerParam::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    if (!TemPassos()) return; // nothing to run: not offered
    for (const TnMenuDef& m : m_recurso.Menus)
        nCriarActionMenu(lista, m, ClassName(), handler, modulos, PegarVerificaSelecao());
}

QString TnDMPowerParam::PegarVerificaSelecao() { return m_recurso.VerificaSelecao; }
void TnDMPowerParam::AntesConfigurar(TnFormProcesso*) {}
void TnDMPowerParam::DepoisConfigurar(TnFormProcesso*) {}

void TnDMPowerParam::ValidarDado()
{
    for (const auto& p : npqPowerParam.Params()) {
        if (p->Required && p->Visible && p->IsNull())
            throw EnParam(p->Nome, mensagemRequerido(*p));
        // A number typed wrongly stops the run here, before any work.
        if (p->Tipo == TnTipoParam::Float && p->Visible && !p->IsNull()) p->GetAsDecimal();
    }
}

namespace {
const QString kNenhumAlterado = QStringLiteral("Nenhum registro alterado.");

void tirarNenhumAlterado(QList<TnMensagem>& itens)
{
    for (qsizetype i = itens.size() - 1; i >= 0; --i) {
        if (itens[i].Tipo == ntMsgInformacao && itens[i].Texto == kNenhumAlterado && itens[i].Filhos.isEmpty()) {
            itens.removeAt(i);
            continue;
        }
        tirarNenhumAlterado(itens[i].Filhos);
    }
}

void tirarNenhumAlterado(TnMsgTree& arvore)
{
    // The tree's list is read-only from outside: rebuilt without the line.
    QList<TnMensagem> itens = arvore.Itens();
    const qsizetype antes = arvore.TodosTextos().size();
    tirarNenhumAlterado(itens);
    qsizetype depois = 0;
    std::function<void(const QList<TnMensagem>&)> contar = [&](const QList<TnMensagem>& l) {
        for (const TnMensagem& m : l) {
            ++depois;
            contar(m.Filhos);
        }
    };
    contar(itens);
    if (depois == antes) return;
    arvore.Limpar();
    std::function<void(TnMensagem&, const QList<TnMensagem>&)> copiar = [&](TnMensagem& pai, const QList<TnMensagem>& filhos) {
        for (const TnMensagem& f : filhos) copiar(TnMsgTree::AddFilho(pai, f.Tipo, f.Texto), f.Filhos);
    };
    for (const TnMensagem& m : itens) copiar(arvore.Add(m.Tipo, m.Texto), m.Filhos);
}
// A database updated by a later version of the program since this one
// connected (a desktop left open through the update): the first schema file
// recorded as applied that this program does not have among the files of
// the same library, or empty. Libraries this program does not have (a
// plug-in it does not load) are not its to judge.
QString passoMaisNovo(TnDMConexao& con)
{
    static const QString raiz = QStringLiteral(":/schema");
    QHash<QString, QSet<QString>> nossos;
    const QDir dir(raiz);
    for (const QString& b : TnSchema::Bibliotecas(raiz)) {
        const QStringList arquivos = QDir(dir.filePath(b)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        if (!arquivos.isEmpty()) nossos.insert(b, QSet<QString>(arquivos.begin(), arquivos.end()));
    }
    if (nossos.isEmpty()) return QString();
    QSqlQuery q(con.Database());
    q.setForwardOnly(true);
    // A database with no record of its schema has nothing to tell (on
    // PostgreSQL a failed statement would end the caller's transaction).
    if (con.TipoBanco() == TnTipoBanco::PostgreSQL &&
        (!q.exec(QStringLiteral("select to_regclass('schema_versao') is not null")) || !q.next() || !q.value(0).toBool()))
        return QString();
    if (!q.exec(QStringLiteral("select BIBLIOTECA, ARQUIVO from SCHEMA_VERSAO order by BIBLIOTECA, ARQUIVO"))) return QString();
    // Any file of one of its libraries that it does not have, wherever its
    // name sorts among its own.
    while (q.next()) {
        const auto it = nossos.constFind(q.value(0).toString());
        if (it != nossos.constEnd() && !it->contains(q.value(1).toString())) return it.key() + u'/' + q.value(1).toString();
    }
    return QString();
}

QString msgBancoMaisNovo(const QString& passo)
{
    return QStringLiteral("O banco de dados foi atualizado por uma versão mais nova do programa (arquivo de esquema %1, "
                          "que esta versão não tem). Feche o programa e abra a versão atualizada; nada foi gravado.")
        .arg(passo);
}

} // namespace

bool TnDMPowerParam::ExecutarProcesso()
{
    auto& con = nDMConexao();
    const int prof = con.TransactionDepth();
    // Whatever the run left open is undone: its work is not committed.
    auto desfazer = [&] {
        try {
            while (con.TransactionDepth() > prof) con.RollBack();
        } catch (...) {
        }
    };
    auto registrar = [this](const QString& texto) {
        // A failure the run already reported (on one line) is not repeated.
        QString linha = texto;
        linha.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        const QStringList erros = m_msgs.Textos(ntMsgErro);
        if (!texto.isEmpty() && !erros.contains(texto) && !erros.contains(linha)) Msg(ntMsgErro, texto);
        if (m_form) m_form->AtualizarMensagens();
    };
    // What the run writes: the commits the observers hear of, and what the
    // run's own level holds when it commits inside a caller's transaction.
    bool alterou = false;
    const int observador = con.AssinarTabelasAlteradas([&alterou](const TnTabelasAlteradas& t) {
        if (!t.IsEmpty()) alterou = true;
    });
    const auto semObservador = qScopeGuard([&] { con.CancelarAssinatura(observador); });
    m_motivoSemAlteracao.clear();
    const quint64 ditas = nMensagensAdicionadas();
    const int antesRun = m_msgs.Count();
    try {
        // A desktop of an earlier version left open through an update never
        // writes by its rules over what the later one wrote.
        if (const QString passo = passoMaisNovo(con); !passo.isEmpty()) throw EnException(msgBancoMaisNovo(passo));
        ValidarDado();
        AntesExecutareAbrirTransacao();
        const bool transacao = UsaTransacao();
        if (transacao) con.StartTransaction();
        Executar();
        if (con.TransactionDepth() != prof + (transacao ? 1 : 0))
            throw EnException(QStringLiteral("O processo terminou com uma transação aberta; nada foi gravado."));
        if (!con.TabelasAlteradasPendentes(prof).IsEmpty()) alterou = true;
        if (transacao) con.Commit();
    } catch (const EAbort&) {
        desfazer();
        return false;
    } catch (const std::exception& e) {
        desfazer();
        registrar(nTextoErro(e));
        throw;
    } catch (...) {
        desfazer();
        registrar(QStringLiteral("Erro desconhecido ao executar o processo."));
        throw;
    }
    // A process whose grid rows are stored by its own "Gravar" (ActionGravar)
    // loads them with its run: nothing written is what a load is, and the
    // run does not end saying "Nenhum registro alterado.".
    if (!alterou && !SomenteConsulta() && !ActionGravar()) {
        // The run's own reason beneath what it said; the plain fact only for
        // a run that said nothing else: never beside a text of its own (a
        // warning, a notice), which already tells what happened. A run that
        // stored nothing and warned of nothing is not told it succeeded: its
        // successes ("Concluído!") give way to the plain fact, the lines
        // beneath them (what was left as it was) kept under it, its notices
        // (where the log is) kept beside it.
        bool disse = nMensagensAdicionadas() != ditas;
        if (m_motivoSemAlteracao.isEmpty() && disse && m_msgs.Count() > antesRun) {
            QList<TnMensagem> itens = m_msgs.Itens();
            // A run that warned or failed keeps what it said as it said it.
            bool sucesso = false, falha = false;
            for (qsizetype i = antesRun; i < itens.size(); ++i) {
                if (itens[i].Tipo == ntMsgConfirmacao) sucesso = true;
                else if (itens[i].Tipo == ntMsgErro || itens[i].Tipo == ntMsgAviso || itens[i].Tipo == ntMsgIncosistencia)
                    falha = true;
            }
            if (sucesso && !falha) {
                QList<TnMensagem> novos;
                TnMensagem nada{ntMsgInformacao, kNenhumAlterado, {}};
                qsizetype onde = -1;
                for (qsizetype i = antesRun; i < itens.size(); ++i) {
                    if (itens[i].Tipo != ntMsgConfirmacao) {
                        novos << itens[i];
                        continue;
                    }
                    if (onde < 0) onde = novos.size();
                    nada.Filhos += itens[i].Filhos;
                }
                novos.insert(onde, nada);
                itens = itens.mid(0, antesRun) + novos;
                m_msgs.Limpar();
                std::function<void(TnMensagem&, const QList<TnMensagem>&)> copiar = [&](TnMensagem& pai,
                                                                                        const QList<TnMensagem>& filhos) {
                    for (const TnMensagem& f : filhos) copiar(TnMsgTree::AddFilho(pai, f.Tipo, f.Texto), f.Filhos);
                };
                for (const TnMensagem& m : itens) copiar(m_msgs.Add(m.Tipo, m.Texto), m.Filhos);
                // Said: the plain fact in the successes' place.
                disse = true;
            }
        }
        if (!m_motivoSemAlteracao.isEmpty()) {
            TnMensagem* ultima = disse ? m_msgs.Ultima() : nullptr;
            if (ultima) TnMsgTree::AddFilho(*ultima, ntMsgInformacao, m_motivoSemAlteracao);
            else m_msgs.Add(ntMsgInformacao, m_motivoSemAlteracao);
        } else if (!disse) {
            m_msgs.Add(ntMsgInformacao, kNenhumAlterado);
        }
    } else if (alterou) {
        // What an earlier run of this process (a listing, a preview) said of
        // itself no longer stands beside what this one stored.
        tirarNenhumAlterado(m_msgs);
    }
    if (m_form) m_form->AtualizarMensagens();
    return true;
}

void TnDMPowerParam::Msg(TnTipoMensagem tipo, const QString& texto)
{
    // "Nenhum registro alterado." of a run that said nothing does not stand
    // beside what a later action (the grid's save, a refusal) says.
    if (texto != kNenhumAlterado)
        if (const TnMensagem* ultima = m_msgs.Ultima();
            ultima && ultima->Tipo == ntMsgInformacao && ultima->Texto == kNenhumAlterado && ultima->Filhos.isEmpty())
            tirarNenhumAlterado(m_msgs);
    m_msgs.Add(tipo, texto);
}

void TnDMPowerParam::SetProgressoVisivel(bool v)
{
    m_progVisivel = v;
    if (m_form) m_form->AtualizarProgresso();
}

void TnDMPowerParam::ConfigurarProgressoTotal(int total)
{
    m_progTotal = total;
    m_progresso = 0;
    if (OnProgresso) OnProgresso(m_progresso, m_progTotal);
    if (m_form) m_form->AtualizarProgresso();
}

void TnDMPowerParam::IncProgressoTotal(int passo)
{
    m_progresso += passo;
    if (OnProgresso) OnProgresso(m_progresso, m_progTotal);
    if (m_form) m_form->AtualizarProgresso();
}

void TnDMPowerParam::ConfigurarProgressoParcial(int total, const QString& caption)
{
    m_progParcialTotal = total;
    m_progParcial = 0;
    m_captionParcial = caption;
    m_progParcialMostrado = 0;
    if (OnProgressoParcial) OnProgressoParcial(m_captionParcial, m_progParcial, m_progParcialTotal);
    if (m_form) m_form->AtualizarProgresso();
}

void TnDMPowerParam::IncProgressoParcial(const QString& caption)
{
    m_captionParcial = caption;
    IncProgressoParcial(1);
}

void TnDMPowerParam::IncProgressoParcial(int passo)
{
    m_progParcial += passo;
    if (OnProgressoParcial) OnProgressoParcial(m_captionParcial, m_progParcial, m_progParcialTotal);
    if (!m_form) return;
    // The form is redrawn when the bar moves by a whole percent, not per row.
    const int percentual = m_progParcialTotal > 0 ? int(qint64(m_progParcial) * 100 / m_progParcialTotal) : 0;
    if (percentual == m_progParcialMostrado) return;
    m_progParcialMostrado = percentual;
    m_form->AtualizarProgresso();
}
